// The entry point of every benchmark binary: runs the benchmarks as usual and
// then prints each one's time as a multiple of the binary's baseline, the one
// benchmark whose name starts with "BM_Baseline". Absolute times depend on the
// machine; the ratio to a baseline taken in the same run is what compares.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that a saved report stays plain text.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            measured_.push_back({run.benchmark_name(), run.GetAdjustedRealTime() * multiplier(run.time_unit)});
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const Measured* baseline = nullptr;
        for (const Measured& m : measured_)
            if (m.name.rfind("BM_Baseline", 0) == 0) baseline = &m;
        if (!baseline || baseline->seconds <= 0) {
            std::printf("\nno baseline measured; no ratios\n");
            return;
        }
        std::printf("\nratio to %s (real time):\n", baseline->name.c_str());
        for (const Measured& m : measured_) {
            if (&m == baseline) continue;
            std::printf("  %-60s %10.2fx\n", m.name.c_str(), m.seconds / baseline->seconds);
        }
        std::fflush(stdout);
    }

private:
    struct Measured {
        std::string name;
        double seconds;
    };

    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        case benchmark::kSecond: return 1;
        }
        return 1;
    }

    std::vector<Measured> measured_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
