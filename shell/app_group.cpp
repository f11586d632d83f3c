// The app group: what the page may learn about the application itself.
#include <functional>
#include <map>

#include "config/access/shell_version_command.hpp"
#include "generated/shell/shell_version.hpp"
#include "shell/core_groups.hpp"

namespace corvane::shell {
namespace {

class AppGroup final : public Plugin {
public:
    std::string_view name() const override { return "app"; }

    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        using Reader = std::function<Json(const config::AppContext&)>;
        static const std::map<std::string_view, Reader> kCommands = {
            {"name", [](const config::AppContext& c) { return Json(c.package.name); }},
            {"version", [](const config::AppContext& c) { return Json(c.package.version.to_string()); }},
            {"identifier", [](const config::AppContext& c) { return Json(c.config.bundleIdentifier); }},
            // The program runs from wherever it was built or copied; it knows
            // no package format of its own to name.
            {"bundle_type", [](const config::AppContext&) { return Json(nullptr); }},
            {config::kShellVersionCommand, [](const config::AppContext&) { return Json(std::string(kShellVersion)); }},
        };
        const auto it = kCommands.find(command);
        if (it == kCommands.end()) return false;
        request.responder.resolve(it->second(app.context()));
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_app_group() { return std::make_unique<AppGroup>(); }

}  // namespace corvane::shell
