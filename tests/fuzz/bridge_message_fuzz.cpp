// Any bytes as a page message, from the local page or a remote one, through
// the real access tables to a router whose app handler answers every command.
// Never crashes; a message with this run's key from the live document is
// answered exactly once, and any other message never. Arguments that
// simdjson's road reads must read the same, number kinds and all, with
// nlohmann's parser.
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
#include "shell/bridge/request_text.hpp"
#include "shell/bridge/simd_json_reader.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/json_identity.hpp"

namespace {

using namespace corvane;

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

bool has_string(const shell::Json& header, const char* name, std::string_view wanted) {
    const auto value = header.find(name);
    return value != header.end() && value->is_string() && value->get_ref<const std::string&>() == wanted;
}

bool keyed_from(std::string_view text, std::string_view document) {
    const shell::Json header = shell::Json::parse(shell::split_request_text(text).header, nullptr, false);
    return !header.is_discarded() && header.is_object() && has_string(header, "key", kKey) &&
           has_string(header, "doc", document);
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
    static const shell::LiveDocument documents[] = {
        shell::live_document("corvane://localhost/index.html"),
        shell::live_document("https://" + std::string(config::kOperatorHost) + "/pos/"),
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const auto& document : documents) {
        const bool keyed = keyed_from(text, document.address);
        int answers = 0;
        harness.bridge->receive(shell::PageMessage{text, document, "main", "main"},
                                [&](const shell::Answer&) { ++answers; });
        if (answers != (keyed ? 1 : 0)) {
            std::fprintf(stderr, "answered %d time(s), keyed %d\n", answers, static_cast<int>(keyed));
            std::abort();
        }
    }

    if (const auto arguments = shell::split_request_text(text).arguments) {
        if (const auto fast = shell::SimdJsonReader().read(*arguments, shell::kMaxArgumentDepth)) {
            const shell::Json reference = shell::Json::parse(*arguments, nullptr, false);
            if (reference.is_discarded() || !shell::testing::identical_json(*fast, reference)) {
                std::fprintf(stderr, "simdjson read arguments that nlohmann reads otherwise (or refuses)\n");
                std::abort();
            }
        }
    }
    return 0;
}
