/*
 * Gives percentiles by linear interpolation over a sorted copy of the values. It builds a Spread
 * from three of them plus the extremes, and formats a Spread as a one-line ratio summary.
 */
#include "tests/bench/spread.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvane::bench {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 4 values and p = 25, rank = 0.75. The result is then v[0] + 0.75·(v[1] − v[0]). With
    // one value, rank is 0 and `above` is held at 0.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double weight = rank - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * weight;
}

Spread spread_of(const std::vector<double>& values) {
    if (values.empty()) return {};
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    // Each percentile call sorts its own copy, so `values` stays untouched. No values gives an
    // all-zero Spread.
    return {percentile(values, 50), percentile(values, 25), percentile(values, 75), *lowest, *highest};
}

std::string describe_ratio(const Spread& spread) {
    char text[128];
    std::snprintf(text, sizeof text, "%.3fx (IQR %.3f-%.3f, range %.3f-%.3f)", spread.median, spread.lower_quartile,
                  spread.upper_quartile, spread.min, spread.max);
    return text;
}

}  // namespace corvane::bench
