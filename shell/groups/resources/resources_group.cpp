// The resources group: `close {rid}` -> null releases a resource that the
// requesting web view made (an image, a menu, a transfer).
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

Expected<Json> close(Request& request, AppHandle& app) {
    auto rid = read_unsigned_arg(request, "rid");
    if (!rid) return rid.failure();
    if (auto closed = app.resources().close(request.webview_label, *rid); !closed) return closed.failure();
    return Json(nullptr);
}

class ResourcesGroup final : public Plugin {
public:
    std::string_view name() const override { return "resources"; }
    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_ = CommandTable().on("close", close);
};

}  // namespace

std::unique_ptr<Plugin> make_resources_group() { return std::make_unique<ResourcesGroup>(); }

}  // namespace corvane::shell
