// Whole-process start-up and memory: corvane-pos against the floor, a bare
// GTK window with one WebKitGTK web view, both loading the same small page
// from a loopback server. The two are started alternately (the order turns
// over with every pair), each with a fresh home folder and in a process
// group of its own. A run's time goes from just before the program is
// spawned until its page reports onload to the server; a few seconds later
// the PSS of the program and every process it started is summed; then the
// group is stopped and every process of it waited for. Each pair gives one
// ratio of each kind; the report gives their median and spread.
//
// The program opens the page because this build points its main window at
// it (CORVANE_MAIN_WINDOW_URL); the shipped build opens the remote
// application. Needs a display and a session bus (tests/bench/run.sh gives
// both).
//
//   process_bench [--pairs=N] [--settle=SECONDS] [--verbose]
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/bench/page_server.hpp"
#include "tests/bench/spread.hpp"
#include "tests/bench/started_program.hpp"
#include "tests/bench/temporary_home.hpp"

namespace {

using namespace corvane;
using namespace corvane::bench;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultPairs = 21;
constexpr double kDefaultSettleSeconds = 4;
constexpr auto kLoadDeadline = std::chrono::seconds(30);
constexpr char kLoadedPath[] = "/bench/loaded";

// A small page of the kind a till shows first, which says when it has loaded.
const std::string kPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Corvane POS</title>
<style>body { font-family: sans-serif; margin: 2em; } .total { font-size: 2em; }</style></head>
<body><h1>Till 1</h1><p>Ready for the next sale.</p><p class="total">0.00</p>
<script>addEventListener('load', () => fetch('/bench/loaded', {method: 'POST', cache: 'no-store'}));</script>
</body></html>
)";

struct Options {
    int pairs = kDefaultPairs;
    double settle_seconds = kDefaultSettleSeconds;
    bool verbose = false;  // each run's processes and their memory
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--pairs=", 0) == 0) options.pairs = std::atoi(argument.c_str() + 8);
        else if (argument.rfind("--settle=", 0) == 0) options.settle_seconds = std::atof(argument.c_str() + 9);
        else if (argument == "--verbose") options.verbose = true;
        else return std::nullopt;
    }
    if (options.pairs < 1 || options.settle_seconds < 0) return std::nullopt;
    return options;
}

struct Contender {
    const char* name;
    std::vector<std::string> argv;
};

struct Measured {
    double load_seconds = 0;
    double pss_mib = 0;
    double private_mib = 0;
};

// Spins the default main context until `done` holds or `deadline` passes.
template <class Done>
bool spin_until(Done done, Clock::time_point deadline) {
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Only there to wake the iteration below at the deadline.
        GSource* wake = g_timeout_source_new(static_cast<guint>(std::max<long long>(1, left)));
        g_source_set_callback(wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wake, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    return true;
}

class Bench {
public:
    Bench(Options options, std::string page_path) : options_(options), page_path_(std::move(page_path)) {}

    Expected<void> serve(std::uint16_t port) {
        auto server = PageServer::start(port, {{page_path_, kPage}}, [this](const std::string& path) {
            if (path == kLoadedPath && !loaded_at_) loaded_at_ = Clock::now();
        });
        if (!server) return Error{server.error()};
        server_ = std::move(*server);
        return {};
    }

    std::string page_address() const { return server_->address(page_path_); }

    Expected<Measured> measure(const Contender& contender) {
        const TemporaryHome home;
        if (home.path().empty()) return make_error("no temporary home folder");
        const std::string log = home.path() + "/stderr.log";
        loaded_at_.reset();
        const auto started = Clock::now();
        auto program = StartedProgram::start(contender.argv, home.environment(), log);
        if (!program) return Error{program.error()};
        if (!spin_until([&] { return loaded_at_.has_value(); }, started + kLoadDeadline)) {
            (*program)->stop();
            return make_error(std::string(contender.name) + ": no load report in time; its standard error:\n" +
                              read_tail(log));
        }
        Measured measured;
        measured.load_seconds = std::chrono::duration<double>(*loaded_at_ - started).count();
        // The page keeps being served meanwhile, for whatever it asks later.
        const auto settled = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(options_.settle_seconds));
        spin_until([] { return false; }, settled);
        auto memory = (*program)->tree_memory();
        (*program)->stop();
        if (!memory) return Error{memory.error()};
        std::string breakdown;
        for (const auto& process : *memory) {
            measured.pss_mib += static_cast<double>(process.pss_kib) / 1024.0;
            measured.private_mib += static_cast<double>(process.private_kib) / 1024.0;
            breakdown += " " + process.name + " " + std::to_string(process.pss_kib / 1024) + ";";
        }
        if (options_.verbose) std::printf("  %s:%s\n", contender.name, breakdown.c_str());
        return measured;
    }

private:
    static std::string read_tail(const std::string& path) {
        gchar* text = nullptr;
        gsize size = 0;
        if (!g_file_get_contents(path.c_str(), &text, &size, nullptr)) return "(none)";
        std::string all(text, size);
        g_free(text);
        return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
    }

    Options options_;
    std::string page_path_;
    std::unique_ptr<PageServer> server_;
    std::optional<Clock::time_point> loaded_at_;
};

// One figure of every pair, the program's and the floor's.
struct Series {
    std::vector<double> ratios, program, floor;

    void add(double of_program, double of_floor) {
        ratios.push_back(of_program / of_floor);
        program.push_back(of_program);
        floor.push_back(of_floor);
    }

    void report(const char* what, const char* unit) const {
        std::printf("%s\n  corvane-pos / floor: %s\n  medians: corvane-pos %.1f %s, floor %.1f %s\n", what,
                    describe_ratio(spread_of(ratios)).c_str(), spread_of(program).median, unit,
                    spread_of(floor).median, unit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--pairs=N] [--settle=SECONDS] [--verbose]\n", argv[0]);
        return 2;
    }
    const std::string address = CORVANE_MAIN_WINDOW_URL;
    GUri* uri = address.empty() ? nullptr : g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri || g_uri_get_port(uri) <= 0) {
        std::fprintf(stderr,
                     "this build's main window opens the remote application; configure it with "
                     "-DCORVANE_MAIN_WINDOW_URL=http://127.0.0.1:<port>/<path> (tests/bench/run.sh does)\n");
        if (uri) g_uri_unref(uri);
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(g_uri_get_port(uri));
    Bench bench(*options, g_uri_get_path(uri));
    g_uri_unref(uri);
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "needs a display and a session bus (run under tests/bench/run.sh)\n");
        return 2;
    }
    if (auto adopted = adopt_orphaned_descendants(); !adopted) {
        std::fprintf(stderr, "%s\n", adopted.error().c_str());
        return 1;
    }
    if (auto served = bench.serve(port); !served) {
        std::fprintf(stderr, "%s\n", served.error().c_str());
        return 1;
    }

    const Contender program{"corvane-pos", {CORVANE_POS_PROGRAM}};
    const Contender floor{"floor", {CORVANE_BARE_WINDOW, bench.page_address()}};
    std::printf("%d pairs after one warm-up pair; memory %.1f s after load\n", options->pairs, options->settle_seconds);
    std::printf("%6s %14s %14s %12s %12s %12s %12s\n", "pair", "pos load ms", "floor load ms", "pos PSS MiB",
                "floor PSS", "pos private", "floor priv.");
    Series time, pss, own;
    for (int pair = -1; pair < options->pairs; ++pair) {
        const bool program_first = pair % 2 != 0;
        Expected<Measured> first = bench.measure(program_first ? program : floor);
        Expected<Measured> second = first ? bench.measure(program_first ? floor : program) : first;
        if (!first || !second) {
            std::fprintf(stderr, "%s\n", (!first ? first : second).error().c_str());
            return 1;
        }
        const Measured& pos = program_first ? *first : *second;
        const Measured& bare = program_first ? *second : *first;
        if (pair < 0) continue;  // warm-up: file caches and the X server settle
        std::printf("%6d %14.1f %14.1f %12.1f %12.1f %12.1f %12.1f\n", pair + 1, pos.load_seconds * 1e3,
                    bare.load_seconds * 1e3, pos.pss_mib, bare.pss_mib, pos.private_mib, bare.private_mib);
        std::fflush(stdout);
        time.add(pos.load_seconds * 1e3, bare.load_seconds * 1e3);
        pss.add(pos.pss_mib, bare.pss_mib);
        own.add(pos.private_mib, bare.private_mib);
    }
    std::printf("\n");
    time.report("start to the page's onload (reported to the loopback server)", "ms");
    pss.report("PSS of the whole process tree after load", "MiB");
    own.report("private memory (USS) of the whole process tree after load", "MiB");
    return 0;
}
