// The middle and the spread of a set of measurements, and percentiles of
// latencies: what every benchmark here reports instead of a single mean.
#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

struct Spread {
    double median = 0;
    double lower_quartile = 0;
    double upper_quartile = 0;
    double min = 0;
    double max = 0;
};

// Percentile `p` (0 to 100) by linear interpolation between the two nearest
// ranks; 0 for no values.
double percentile(std::vector<double> values, double p);

Spread spread_of(const std::vector<double>& values);

// "1.03x (IQR 0.99-1.07, range 0.95-1.12)".
std::string describe_ratio(const Spread& spread);

}  // namespace corvane::bench
