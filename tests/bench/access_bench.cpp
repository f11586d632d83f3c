// What judging one page request costs, beside what a bare lookup in an
// ordered map of the same keys costs on the same machine in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>

#include "config/access/access_tables.hpp"
#include "generated/config/build_constants.hpp"
#include "shell/access/decision.hpp"

namespace {

using namespace corvane;

// Built once, on first call, through a function-local static shared by every benchmark, so build
// cost never enters the decision timings; a build error throws.
const config::AccessTables& tables() {
    static const config::AccessTables built = [] {
        auto result = config::build_access_tables(config::kOperatorHost);
        if (!result) throw std::runtime_error(result.error());
        return std::move(*result);
    }();
    return built;
}

// Throws on a malformed address so a benchmark never times a bad setup.
shell::Origin remote(const std::string& address) {
    auto url = url::parse_url(address);
    if (!url) throw std::runtime_error(url.error());
    return shell::RemoteOrigin{*url};
}

void run_decision(benchmark::State& state, const std::string& command, const shell::Origin& origin,
                  std::string_view window = "main") {
    const auto& t = tables();
    // The source is fixed before the loop, so each iteration times only decide.
    const shell::access::RequestSource source{window, "main", origin};
    for (auto _ : state) {
        auto decision = shell::access::decide(t, command, source);
        benchmark::DoNotOptimize(decision);
    }
}

// Baseline: one find in a std::map holding the same 122 keys.
void BM_BaselineMapLookup(benchmark::State& state) {
    std::map<std::string, int, std::less<>> keys;
    // Filled from the same allowed_commands keys, storing each key's grant count, so the baseline
    // searches a map of the same size and keys.
    for (const auto& [key, grants] : tables().allowed_commands) keys.emplace(key, static_cast<int>(grants.size()));
    // The same key the granted decision benchmarks ask for, so baseline and decision look up
    // identical text.
    const std::string_view command = "plugin:window|inner_size";
    for (auto _ : state) {
        auto found = keys.find(command);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BaselineMapLookup);

void BM_DecideLocalGranted(benchmark::State& state) {
    run_decision(state, "plugin:window|inner_size", shell::LocalOrigin{});
}
BENCHMARK(BM_DecideLocalGranted);

void BM_DecideSubdomainGranted(benchmark::State& state) {
    run_decision(state, "plugin:window|inner_size",
                 remote("https://pos." + std::string(config::kOperatorHost) + "/pos/?tenant=1"));
}
BENCHMARK(BM_DecideSubdomainGranted);

// Six grants to pass over.
void BM_DecideDoubledKey(benchmark::State& state) {
    run_decision(state, "plugin:notification|is_permission_granted",
                 remote("https://" + std::string(config::kOperatorHost) + "/pos/"));
}
BENCHMARK(BM_DecideDoubledKey);

void BM_DecideRefusedHost(benchmark::State& state) {
    // A host other than the operator's, timing the refusal path for a known command.
    run_decision(state, "plugin:window|inner_size", remote("https://evil.com/pos/"));
}
BENCHMARK(BM_DecideRefusedHost);

void BM_DecideUnknownKey(benchmark::State& state) {
    // A command absent from the tables, timing the lookup miss from a local page.
    run_decision(state, "plugin:window|set_title", shell::LocalOrigin{});
}
BENCHMARK(BM_DecideUnknownKey);

void BM_DecideApplicationCommand(benchmark::State& state) {
    // A command without the plugin prefix, asked from a foreign host.
    run_decision(state, "get_app_version", remote("https://evil.com/"));
}
BENCHMARK(BM_DecideApplicationCommand);

// Building the tables happens once at start-up; measured to keep it cheap.
void BM_BuildTables(benchmark::State& state) {
    for (auto _ : state) {
        auto built = config::build_access_tables(config::kOperatorHost);
        benchmark::DoNotOptimize(built);
    }
}
// Reported in microseconds instead of the library's default nanoseconds.
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMicrosecond);

}  // namespace
