// What the native end of the page bridge adds to a large argument: one
// `print_receipt` request with a 1 MiB text, from the message text to the
// command's answer. The baseline parses the same arguments once, which no
// reader of them can avoid; the ratio is what the bridge costs on top
// (copies of the text show up in it at once).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "generated/config/build_constants.hpp"
#include "shell/bridge/request_bridge.hpp"
#include "src/dispatch_command.hpp"
#include "tests/shell/fake_app.hpp"

namespace {

using namespace corvane;
using shell::Json;

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";
constexpr std::size_t kTextBytes = std::size_t{1} << 20;

std::string operator_page() { return "https://" + std::string(config::kOperatorHost) + "/pos/"; }

std::string receipt_arguments() { return Json{{"text", std::string(kTextBytes, 'x')}, {"printerName", nullptr}}.dump(); }

// print_receipt writes a line per call; the figures want the bridge, not the terminal.
class QuietStdout {
public:
    QuietStdout() : saved_(::dup(STDOUT_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

void BM_BaselineParseReceiptArguments(benchmark::State& state) {
    const std::string arguments = receipt_arguments();
    for (auto _ : state) {
        Json parsed = Json::parse(arguments);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_BaselineParseReceiptArguments);

void BM_ReceiveLargeReceipt(benchmark::State& state) {
    auto tables = config::build_access_tables(config::kOperatorHost);
    if (!tables) throw std::runtime_error(tables.error());
    std::vector<std::unique_ptr<shell::Plugin>> plugins;
    shell::CoreGroups groups;
    shell::CommandHandler handler = app::dispatch_command;
    shell::testing::FakeApp app;
    shell::CommandRouter router(plugins, groups, handler);
    const shell::RequestBridge bridge(std::string(kKey), *tables, router, app);

    const std::string text =
        Json{{"key", kKey}, {"doc", operator_page()}, {"cmd", "print_receipt"}}.dump() + "\n" + receipt_arguments();
    const shell::LiveDocument page = shell::live_document(operator_page());
    std::size_t answered = 0;
    const shell::Responder::Sink sink = [&](const shell::Answer& answer) { answered += answer.ok ? 1 : 0; };
    {
        const QuietStdout quiet;
        for (auto _ : state) bridge.receive(shell::PageMessage{text, page, "main", "main"}, sink);
    }
    if (answered != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("the bridge did not answer every receipt");
}
BENCHMARK(BM_ReceiveLargeReceipt);

}  // namespace
