// What the application's own commands cost once the shell has handed them
// over. The baseline builds the same request and answers it directly, so the
// ratio shows what looking the command up and running it adds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "src/dispatch_command.hpp"
#include "src/unique_fd.hpp"

namespace {

using namespace corvane;
using shell::Json;

// Shared by reference with every responder built from it, so it must outlive all of that
// benchmark's requests. It sums over all iterations, not per request.
struct AnswerCount {
    std::size_t answers = 0;
    std::size_t payload_bytes = 0;
};

// The responder captures `count` by reference. Each answer it receives adds one to answers and
// adds its payload size to payload_bytes.
shell::Request make_request(std::string command, Json arguments, AnswerCount& count) {
    shell::Request request;
    request.command = std::move(command);
    request.payload = std::move(arguments);
    request.window_label = "main";
    request.webview_label = "main";
    request.responder = shell::Responder([&count](shell::Answer answer) {
        ++count.answers;
        count.payload_bytes += answer.payload.size();
    });
    return request;
}

// Builds the same request as the dispatch benchmarks and resolves it at once with a fixed string.
// Dividing a dispatch time by this leaves the lookup and the handler's work.
void BM_BaselineRequestAnsweredDirectly(benchmark::State& state) {
    AnswerCount count;
    for (auto _ : state) {
        shell::Request request = make_request("get_app_version", Json::object(), count);
        request.responder.resolve("1.0.0");
    }
    benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_BaselineRequestAnsweredDirectly);

// `handled` is what dispatch_command must return. The first mismatch stops the benchmark with an
// error. For handled commands, answers must equal iterations afterwards: 1000 iterations need
// exactly 1000 answers, so a handler that answers zero times or twice fails. Unhandled commands
// get no answer check.
void run_dispatch(benchmark::State& state, const std::string& command, const Json& arguments, bool handled) {
    AnswerCount count;
    for (auto _ : state) {
        shell::Request request = make_request(command, arguments, count);
        if (app::dispatch_command(request) != handled) {
            state.SkipWithError("the command was not dispatched as expected");
            return;
        }
    }
    if (handled && count.answers != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every request was answered once");
    benchmark::DoNotOptimize(count);
}

void BM_DispatchAppVersion(benchmark::State& state) { run_dispatch(state, "get_app_version", Json::object(), true); }
BENCHMARK(BM_DispatchAppVersion);

void BM_DispatchPlatformInfo(benchmark::State& state) {
    run_dispatch(state, "get_platform_info", Json::object(), true);
}
BENCHMARK(BM_DispatchPlatformInfo);

void BM_DispatchUnknownName(benchmark::State& state) {
    // One letter longer than a real command, and dispatch_command must turn it down.
    run_dispatch(state, "get_platform_infos", Json::object(), false);
}
BENCHMARK(BM_DispatchUnknownName);

// Standard output goes to /dev/null while this object lives, so that the
// receipt lines cost a real write without flooding the report.
class StdoutToNull {
public:
    StdoutToNull() {
        // Both the C++ and the C buffers are flushed before the descriptor is swapped, so text
        // written earlier still reaches the real standard output.
        std::cout.flush();
        std::fflush(stdout);
        app::UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        // The local descriptor closes when the constructor ends, but descriptor 1 keeps its own
        // reference to /dev/null. redirected_ is set only if the saved copy, the open and dup2 all
        // succeeded.
        if (saved_ && null && ::dup2(null.get(), STDOUT_FILENO) >= 0) redirected_ = true;
    }
    ~StdoutToNull() {
        if (redirected_) ::dup2(saved_.get(), STDOUT_FILENO);
    }
    StdoutToNull(const StdoutToNull&) = delete;
    StdoutToNull& operator=(const StdoutToNull&) = delete;
    bool redirected() const { return redirected_; }

private:
    // A member initialiser runs before the constructor body, so the original standard output is
    // copied before dup2 replaces it. The copy gets the lowest free descriptor from 3 up and is
    // closed on exec.
    app::UniqueFd saved_{::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)};
    bool redirected_ = false;
};

void BM_DispatchPrintReceipt(benchmark::State& state) {
    const Json arguments = {{"text", "Coffee 2.50\nCroissant 1.70\nTotal 4.20"}, {"printerName", nullptr}};
    // Lives across the whole of run_dispatch, so every iteration's receipt goes to /dev/null.
    StdoutToNull quiet;
    if (!quiet.redirected()) {
        state.SkipWithError("standard output could not be sent to /dev/null");
        return;
    }
    run_dispatch(state, "print_receipt", arguments, true);
}
BENCHMARK(BM_DispatchPrintReceipt);

}  // namespace
