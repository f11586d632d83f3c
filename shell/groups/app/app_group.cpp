// The app group: what the page may learn about the application itself.
#include <functional>
#include <map>

#include "config/access/shell_version_command.hpp"
#include "generated/shell/api/shell_version.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

class AppGroup final : public Plugin {
public:
    std::string_view name() const override { return "app"; }

    const CommandTable& commands() const override { return commands_; }

private:
    template <class Read>
    static CommandTable::Answering reading(Read read) {
        return [read](Request&, AppHandle& app) -> Expected<Json> { return read(app.context()); };
    }

    CommandTable commands_ = CommandTable()
        .on("name", reading([](const config::AppContext& c) { return Json(c.package.name); }))
        .on("version", reading([](const config::AppContext& c) { return Json(c.package.version.to_string()); }))
        .on("identifier", reading([](const config::AppContext& c) { return Json(c.config.bundleIdentifier); }))
        // The program runs from wherever it was built or copied; it knows
        // no package format of its own to name.
        .on("bundle_type", reading([](const config::AppContext&) { return Json(nullptr); }))
        .on(std::string(config::kShellVersionCommand),
            reading([](const config::AppContext&) { return Json(std::string(kShellVersion)); }));
};

}  // namespace

std::unique_ptr<Plugin> make_app_group() { return std::make_unique<AppGroup>(); }

}  // namespace corvane::shell
