// What the native end of the page bridge costs for one well-formed request
// from the operator's page, routed to the application's own command. The
// baseline parses the same message text (its header line and its arguments),
// which every receive has to do.
#include <benchmark/benchmark.h>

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

// The same key goes into every message header and into the bridge's constructor, so the header key
// always matches the bridge's.
constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

std::string operator_page() { return "https://" + std::string(config::kOperatorHost) + "/pos/"; }

// The message is one JSON header line with key, document and command, then a newline and the JSON
// arguments, here an empty object.
std::string message_text(std::string_view command) {
    return Json{{"key", kKey}, {"doc", operator_page()}, {"cmd", command}}.dump() + "\n{}";
}

void BM_BaselineParseMessage(benchmark::State& state) {
    const std::string text = message_text("get_app_version");
    const std::string_view whole(text);
    // The split point is found once outside the loop; each iteration parses both halves, as every
    // receive must.
    const std::size_t line_end = whole.find('\n');
    for (auto _ : state) {
        Json header = Json::parse(whole.substr(0, line_end));
        Json arguments = Json::parse(whole.substr(line_end + 1));
        benchmark::DoNotOptimize(header);
        benchmark::DoNotOptimize(arguments);
    }
}
BENCHMARK(BM_BaselineParseMessage);

class BridgeUnderTest {
public:
    // Members are initialised in declaration order, so tables_, plugins_, groups_ and handler_
    // exist before router_ and bridge_ are given them. Reordering the fields could hand those
    // constructors objects not yet built.
    BridgeUnderTest()
        : tables_(build_tables()),
          handler_(app::dispatch_command),
          router_(plugins_, groups_, handler_),
          bridge_(std::string(kKey), tables_, router_, app_) {}

    const shell::RequestBridge& bridge() const { return bridge_; }

private:
    static config::AccessTables build_tables() {
        auto built = config::build_access_tables(config::kOperatorHost);
        if (!built) throw std::runtime_error(built.error());
        return std::move(*built);
    }

    config::AccessTables tables_;
    // Left empty, so the router has no plugins and the command reaches dispatch_command through
    // handler_.
    std::vector<std::unique_ptr<shell::Plugin>> plugins_;
    shell::CoreGroups groups_;
    shell::CommandHandler handler_;
    shell::testing::FakeApp app_;
    shell::CommandRouter router_;
    shell::RequestBridge bridge_;
};

void BM_ReceiveAppCommand(benchmark::State& state) {
    const BridgeUnderTest under_test;
    const std::string text = message_text("get_app_version");
    // The live document is the operator page, matching the doc field written into the header.
    const shell::LiveDocument page = shell::live_document(operator_page());
    std::size_t answered = 0;
    bool all_ok = true;
    const shell::Responder::Sink sink = [&](const shell::Answer& answer) {
        ++answered;
        // Every answer must be ok and carry the JSON string "1.0.0"; the counter and flag are
        // checked only after the loop.
        all_ok = all_ok && answer.ok && answer.payload == R"("1.0.0")";
    };
    for (auto _ : state) under_test.bridge().receive(shell::PageMessage{text, page, "main", "main"}, sink);
    // A missing or wrong answer marks the run as an error instead of reporting a time for broken
    // work.
    if (!all_ok || answered != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("the bridge did not answer every request with the version");
}
BENCHMARK(BM_ReceiveAppCommand);

}  // namespace
