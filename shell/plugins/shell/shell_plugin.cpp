/*
 * Builds the shell plugin's single "open" command: it reads `path`, rejects targets the link rule
 * refuses, and hands the rest to the launcher. The page gets its answer only when the launcher
 * reports back. page_scripts supplies the script that turns link clicks into this command.
 */
#include "shell/plugins/shell/shell_plugin.hpp"

#include "generated/shell/plugins/shell/open_links_script.hpp"
#include "shell/plugins/shell/link_rule.hpp"

namespace corvane::shell::plugins {

ShellPlugin::ShellPlugin(std::unique_ptr<UriLauncher> launcher) : launcher_(std::move(launcher)) {
    commands_.later("open", [this](Request& request, AppHandle&) {
        auto target = read_string_arg(request, "path");
        if (!target) return request.responder.reject(target.failure());
        if (!may_open(*target))
            return request.responder.reject(make_error(ErrorKind::forbidden, "not allowed to open: " + *target));
        // The responder is captured by copy because the launch may finish after this handler has
        // returned.
        launcher_->launch(*target, [responder = request.responder](Expected<void> opened) {
            if (!opened) return responder.reject(opened.failure());
            responder.resolve(nullptr);
        });
    });
}

std::vector<std::string> ShellPlugin::page_scripts() const { return {std::string(scripts::kOpenLinksScript)}; }

}  // namespace corvane::shell::plugins
