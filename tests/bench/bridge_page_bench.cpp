// The page bridge through the real web view: the application as it is
// assembled, on the real shell, with a loopback page that calls
// `window.__corvane.invoke` in a loop, one call after the other. The floor
// runs in the same page: a script message handler with reply that this
// benchmark registers on the same web view itself and that answers at once.
//
// Each call is stamped when it reaches the native side (the application's
// command handler is wrapped to note the time first; the floor's handler
// notes it on arrival). A page that starts its next call as soon as the last
// one is answered makes the gap between two stamps exactly one round trip,
// timed with the native clock rather than the page's coarse one.
//
// For each block (a number of calls, or a payload size) every round loads
// the page afresh, lets it settle, warms it up with calls of each kind, and
// runs the floor and the bridge in it, the order turning over each round;
// the report gives the median over the rounds of each round's p50 and p99
// ratio.
//
//   bridge_page_bench [--rounds=N]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "src/app_assembly.hpp"
#include "src/dispatch_command.hpp"
#include "tests/bench/page_server.hpp"
#include "tests/bench/spread.hpp"
#include "tests/browser/harness.hpp"

namespace {

using namespace corvane;
using namespace corvane::bench;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 5;
// Calls of each kind made, unmeasured, on every freshly loaded page first:
// the page's script engine compiles the hot functions within the first few
// hundred, and the blocks compare warm calls with warm calls.
constexpr int kWarmUpCalls = 1000;
// A freshly loaded page goes on with work of its own (layout, painting,
// collecting) for a while; the blocks begin after it.
constexpr double kSettleSeconds = 1;
constexpr char kFloorHandler[] = "corvaneFloor";
constexpr double kScriptDeadlineSeconds = 600;
constexpr char kPagePath[] = "/bench/bridge.html";

// The page calls one after the other; `size` 0 asks for the version, any
// other size sends a receipt text of that many bytes.
constexpr char kBridgeLoop[] = R"(
  const invoke = window.__corvane.invoke;
  const command = size > 0 ? 'print_receipt' : 'get_app_version';
  const args = size > 0 ? {text: 'x'.repeat(size), printerName: null} : {};
  for (let i = 0; i < count; i++) await invoke(command, args);
  return count;
)";
// The same loop on the floor's handler, with a message of the same size.
constexpr char kFloorLoop[] = R"(
  const floor = window.webkit.messageHandlers.corvaneFloor;
  const message = size > 0 ? 'x'.repeat(size) : 'get_app_version';
  for (let i = 0; i < count; i++) await floor.postMessage(message);
  return count;
)";

struct Block {
    std::string name;
    int count;
    int size;
};

// Arrival times of the calls of the block that is running.
struct Arrivals {
    std::vector<Clock::time_point> times;
    void mark() { times.push_back(Clock::now()); }
};

struct Latency {
    double p50_us = 0;
    double p99_us = 0;
};

Expected<Latency> latency_of(const std::vector<Clock::time_point>& times, int count) {
    if (static_cast<int>(times.size()) != count)
        return make_error(std::to_string(times.size()) + " of " + std::to_string(count) + " calls arrived");
    std::vector<double> gaps;
    gaps.reserve(times.size());
    for (std::size_t i = 1; i < times.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::micro>(times[i] - times[i - 1]).count());
    return Latency{percentile(gaps, 50), percentile(gaps, 99)};
}

gboolean on_floor_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    static_cast<Arrivals*>(data)->mark();
    // Taken out of the page as text, as any handler that uses the message must.
    gchar* text = jsc_value_to_string(value);
    g_free(text);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "1.0.0");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

// Runs an async function body in the page with `count` and `size` bound.
Expected<void> run_in_page(shell::testing::Session& session, const char* body, int count, int size) {
    struct Outcome {
        bool done = false;
        std::string error;
    } outcome;
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "count", g_variant_new_int32(count));
    g_variant_builder_add(&arguments, "{sv}", "size", g_variant_new_int32(size));
    webkit_web_view_call_async_javascript_function(
        session.view(), body, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value) g_object_unref(value);
            if (error) {
                out->error = error->message;
                g_error_free(error);
            }
            out->done = true;
        },
        &outcome);
    // The callback writes into `outcome`: wait for it whatever happens.
    const bool in_time = session.spin_until([&] { return outcome.done; }, kScriptDeadlineSeconds);
    while (!outcome.done) g_main_context_iteration(nullptr, TRUE);
    if (!in_time) return make_error("the page's loop did not finish in time");
    if (!outcome.error.empty()) return make_error("the page's loop failed: " + outcome.error);
    return {};
}

struct RoundResult {
    Latency bridge;
    Latency floor;
};

class Bench {
public:
    Bench(Arrivals& arrivals, std::string page, int rounds) : arrivals_(arrivals), page_(std::move(page)), rounds_(rounds) {}

    Expected<std::vector<RoundResult>> run(shell::testing::Session& session, const Block& block) {
        std::vector<RoundResult> results;
        for (int round = 0; round < rounds_; ++round) {
            if (!session.load(page_)) return make_error("the page did not load");
            session.spin_until([] { return false; }, kSettleSeconds);
            for (const char* loop : {kFloorLoop, kBridgeLoop})
                if (auto warmed = measure(session, loop, Block{"warm-up", kWarmUpCalls, 0}); !warmed)
                    return make_error("warm-up: " + warmed.error());
            RoundResult result;
            for (const bool bridge_turn : {round % 2 != 0, round % 2 == 0}) {
                auto measured = measure(session, bridge_turn ? kBridgeLoop : kFloorLoop, block);
                if (!measured) return make_error((bridge_turn ? "bridge: " : "floor: ") + measured.error());
                (bridge_turn ? result.bridge : result.floor) = *measured;
            }
            results.push_back(result);
        }
        return results;
    }

private:
    Expected<Latency> measure(shell::testing::Session& session, const char* loop, const Block& block) {
        arrivals_.times.clear();
        arrivals_.times.reserve(static_cast<std::size_t>(block.count));
        if (auto ran = run_in_page(session, loop, block.count, block.size); !ran) return Error{ran.error()};
        return latency_of(arrivals_.times, block.count);
    }

    Arrivals& arrivals_;
    std::string page_;
    int rounds_;
};

void report(FILE* out, const Block& block, const std::vector<RoundResult>& results) {
    std::vector<double> p50_ratios, p99_ratios, bridge_p50, bridge_p99, floor_p50, floor_p99;
    for (const RoundResult& r : results) {
        p50_ratios.push_back(r.bridge.p50_us / r.floor.p50_us);
        p99_ratios.push_back(r.bridge.p99_us / r.floor.p99_us);
        bridge_p50.push_back(r.bridge.p50_us);
        bridge_p99.push_back(r.bridge.p99_us);
        floor_p50.push_back(r.floor.p50_us);
        floor_p99.push_back(r.floor.p99_us);
    }
    const Spread p50 = spread_of(p50_ratios);
    const Spread p99 = spread_of(p99_ratios);
    std::fprintf(out, "%-24s p50 %9.1f / %9.1f us = %.3fx (range %.3f-%.3f)   p99 %9.1f / %9.1f us = %.3fx (range %.3f-%.3f)\n",
                 block.name.c_str(), spread_of(bridge_p50).median, spread_of(floor_p50).median, p50.median, p50.min,
                 p50.max, spread_of(bridge_p99).median, spread_of(floor_p99).median, p99.median, p99.min, p99.max);
    std::fflush(out);
}

// Standard output goes to the null device while the program runs (its start
// line and every receipt line); the report goes to what it was.
FILE* keep_report_stream() {
    std::fflush(stdout);
    const int report_fd = ::dup(STDOUT_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (report_fd < 0 || null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) return nullptr;
    ::close(null_fd);
    return ::fdopen(report_fd, "w");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = kDefaultRounds;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0 && std::atoi(argument.c_str() + 9) > 0) {
            rounds = std::atoi(argument.c_str() + 9);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds=N]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "needs a display and a session bus (run under tests/bench/run.sh)\n");
        return 2;
    }
    auto server = PageServer::start(0, {{kPagePath, "<!DOCTYPE html><title>bridge</title><p>bridge</p>"}}, nullptr);
    if (!server) {
        std::fprintf(stderr, "%s\n", server.error().c_str());
        return 1;
    }
    FILE* out = keep_report_stream();
    if (!out) {
        std::fprintf(stderr, "cannot set standard output aside\n");
        return 1;
    }

    Arrivals arrivals;
    shell::Builder builder = app::assemble_builder();
    builder.invoke_handler([&arrivals](shell::Request& request) {
        arrivals.mark();
        return app::dispatch_command(request);
    });
    auto app = std::move(builder).build(shell::testing::test_context());
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().c_str());
        return 1;
    }

    struct Section {
        const char* title;
        std::vector<Block> blocks;
    };
    const std::vector<Section> sections = {
        {"get_app_version, sequential calls",
         {{"1,000 calls", 1000, 0}, {"10,000 calls", 10000, 0}, {"50,000 calls", 50000, 0}}},
        {"print_receipt with a text of the size (the floor: a message of the size), sequential calls",
         {{"1 KB x 2,000", 2000, 1000}, {"100 KB x 500", 500, 100000}, {"1 MB x 100", 100, 1000000}}},
    };
    int status = 0;
    (*app)->run([&](shell::AppHandle& handle, shell::RunEventKind kind) {
        if (kind != shell::RunEventKind::Ready) return;
        shell::testing::Session session(handle);
        session.hold_main_view_local();
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(session.view());
        webkit_user_content_manager_register_script_message_handler_with_reply(content, kFloorHandler, nullptr);
        const gulong floor = g_signal_connect(content, "script-message-with-reply-received::corvaneFloor",
                                              G_CALLBACK(on_floor_message), &arrivals);
        Bench bench(arrivals, (*server)->address(kPagePath), rounds);
        std::fprintf(out, "round trips, bridge (invoke) / floor (message with reply), %d rounds each, "
                          "median of the rounds' ratios:\n", rounds);
        for (const Section& section : sections) {
            if (status != 0) break;
            std::fprintf(out, "%s\n", section.title);
            for (const Block& block : section.blocks) {
                auto results = bench.run(session, block);
                if (!results) {
                    std::fprintf(stderr, "%s: %s\n", block.name.c_str(), results.error().c_str());
                    status = 1;
                    break;
                }
                report(out, block, *results);
            }
        }
        g_signal_handler_disconnect(content, floor);
        session.release_main_view();
        handle.exit(status);
    });
    std::fclose(out);
    return status;
}
