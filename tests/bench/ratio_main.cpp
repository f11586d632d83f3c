// The entry point of every Google Benchmark binary here. Each binary has one
// baseline, the benchmark whose name starts with "BM_Baseline". Absolute
// times depend on the machine and on what else it is doing, so the binary
// runs its benchmarks in rounds, and in each round every benchmark runs
// right after a run of the baseline of its own and is divided by it: a busy
// moment then weighs on both halves of a ratio alike. The report gives each
// benchmark's median ratio over the rounds with its spread.
//
// --ratio_rounds=N sets the number of rounds (default 5); Google Benchmark's
// own flags (--benchmark_filter, --benchmark_min_time, ...) work as usual.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/spread.hpp"

namespace {

using corvane::bench::describe_ratio;
using corvane::bench::spread_of;

constexpr int kDefaultRounds = 5;
constexpr char kRoundsFlag[] = "--ratio_rounds=";

// What one run of one benchmark measured, or why it could not.
struct Outcome {
    double seconds = 0;
    std::string error;
};

// Keeps the iteration runs of each call and shows nothing but the machine's
// description, once.
class CollectingReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        if (!described_) PrintBasicContext(&std::cout, context);
        described_ = true;
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            Outcome outcome;
            if (run.error_occurred) outcome.error = run.error_message;
            else outcome.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            last_[run.benchmark_name()] = outcome;
        }
    }

    // The outcome of `name` in the last call, if it ran.
    const Outcome* last(const std::string& name) const {
        const auto it = last_.find(name);
        return it == last_.end() ? nullptr : &it->second;
    }

private:
    bool described_ = false;
    std::map<std::string, Outcome> last_;
};

// Names only: with --benchmark_list_tests a run writes each matching name on
// a line of the reporter's stream.
class ListingReporter final : public benchmark::BenchmarkReporter {
public:
    ListingReporter() { SetOutputStream(&names_); }
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override {}

    std::vector<std::string> names() const {
        std::vector<std::string> listed;
        std::istringstream lines(names_.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) listed.push_back(line);
        return listed;
    }

private:
    std::ostringstream names_;
};

std::string exactly(const std::string& name) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern = "^";
    pattern += std::regex_replace(name, special, R"(\$&)");
    pattern += '$';
    return pattern;
}

// Gives Google Benchmark the command line with one more flag of its own.
void initialize(const std::vector<char*>& arguments, std::string extra) {
    std::vector<char*> argv = arguments;
    argv.push_back(extra.data());
    int argc = static_cast<int>(argv.size());
    benchmark::Initialize(&argc, argv.data());
}

std::vector<std::string> listed(const std::string& spec) {
    ListingReporter lister;
    benchmark::RunSpecifiedBenchmarks(&lister, spec);
    return lister.names();
}

std::string seconds_text(double seconds) {
    char text[32];
    if (seconds >= 1e-3) std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6) std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else std::snprintf(text, sizeof text, "%.2f ns", seconds * 1e9);
    return text;
}

// Empty when both ran and can be divided.
std::string failure_of(const Outcome* base, const Outcome* measured) {
    if (!measured) return "did not run";
    if (!measured->error.empty()) return measured->error;
    if (!base) return "the baseline did not run";
    if (!base->error.empty()) return "the baseline failed: " + base->error;
    if (base->seconds <= 0) return "the baseline took no time";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = kDefaultRounds;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(kRoundsFlag, 0) == 0) rounds = std::max(1, std::atoi(argument.c_str() + sizeof kRoundsFlag - 1));
        else arguments.push_back(argv[i]);
    }

    initialize(arguments, "--benchmark_list_tests=true");
    const std::vector<std::string> baselines = listed("^BM_Baseline");
    std::vector<std::string> subjects;
    for (const std::string& name : listed(benchmark::GetBenchmarkFilter()))
        if (name.rfind("BM_Baseline", 0) != 0) subjects.push_back(name);
    if (baselines.size() != 1) {
        std::fprintf(stderr, "expected exactly one BM_Baseline benchmark, found %zu\n", baselines.size());
        return 1;
    }
    const std::string& baseline = baselines.front();
    initialize(arguments, "--benchmark_list_tests=false");

    CollectingReporter reporter;
    std::map<std::string, std::vector<double>> ratios, times, baseline_times;
    std::map<std::string, std::string> errors;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& subject : subjects) {
            benchmark::RunSpecifiedBenchmarks(&reporter, exactly(baseline));
            benchmark::RunSpecifiedBenchmarks(&reporter, exactly(subject));
            const Outcome* base = reporter.last(baseline);
            const Outcome* measured = reporter.last(subject);
            if (const std::string failure = failure_of(base, measured); !failure.empty()) {
                errors[subject] = failure;
                continue;
            }
            ratios[subject].push_back(measured->seconds / base->seconds);
            times[subject].push_back(measured->seconds);
            baseline_times[subject].push_back(base->seconds);
        }
    }

    std::printf("\n%d rounds; each ratio divides a run by the run of %s just before it\n", rounds, baseline.c_str());
    std::printf("%-52s %12s %12s  %s\n", "benchmark", "median", "its baseline", "ratio: median (IQR, range)");
    for (const std::string& subject : subjects) {
        if (const auto error = errors.find(subject); error != errors.end()) {
            std::printf("%-52s failed: %s\n", subject.c_str(), error->second.c_str());
            continue;
        }
        std::printf("%-52s %12s %12s  %s\n", subject.c_str(), seconds_text(spread_of(times[subject]).median).c_str(),
                    seconds_text(spread_of(baseline_times[subject]).median).c_str(),
                    describe_ratio(spread_of(ratios[subject])).c_str());
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return errors.empty() ? 0 : 1;
}
