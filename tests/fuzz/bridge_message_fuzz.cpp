// Any bytes as a page message, from the local page or a remote one, through
// the real access tables to a router whose app handler answers every command.
// Never crashes; a message whose "key" is not this run's key is never answered.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generated/config/build_constants.hpp"
#include "shell/bridge/request_bridge.hpp"
#include "tests/shell/fake_app.hpp"

namespace {

using namespace corvane;

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

bool carries_the_key(std::string_view text) {
    const shell::Json parsed = shell::Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    const auto key = parsed.find("key");
    return key != parsed.end() && key->is_string() && key->get_ref<const std::string&>() == kKey;
}

struct Harness {
    config::AccessTables tables;
    std::vector<std::unique_ptr<shell::Plugin>> plugins;
    shell::CoreGroups groups;
    shell::CommandHandler handler = [](shell::Request& request) {
        request.responder.resolve(shell::Json{{"command", request.command}});
        return true;
    };
    shell::testing::FakeApp app;
    shell::CommandRouter router{plugins, groups, handler};
    std::unique_ptr<shell::RequestBridge> bridge;

    Harness() {
        auto built = config::build_access_tables(config::kOperatorHost);
        if (!built) std::abort();
        tables = std::move(*built);
        bridge = std::make_unique<shell::RequestBridge>(std::string(kKey), tables, router, app);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool keyed = carries_the_key(text);
    const std::string remote = "https://" + std::string(config::kOperatorHost) + "/pos/";

    for (std::string_view page : {std::string_view("corvane://localhost/index.html"), std::string_view(remote)}) {
        int answers = 0;
        harness.bridge->receive(shell::PageMessage{text, page, "main", "main"},
                                [&](std::int64_t, const shell::Answer&) { ++answers; });
        if (answers > 1 || (answers > 0 && !keyed)) {
            std::fprintf(stderr, "answered %d time(s), keyed %d\n", answers, static_cast<int>(keyed));
            std::abort();
        }
    }
    return 0;
}
