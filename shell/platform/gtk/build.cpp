// Builder::build for this backend.
#include "shell/api/builder.hpp"
#include "shell/platform/gtk/shell_app.hpp"

namespace corvane::shell {

Expected<std::unique_ptr<App>> Builder::build(config::AppContext context) && {
    gtk::AppParts parts{std::move(plugins_), std::move(command_handler_), std::move(setup_hook_),
                        std::move(window_listeners_)};
    auto app = gtk::ShellApp::create(std::move(context), std::move(parts));
    if (!app) return app.failure();
    return std::unique_ptr<App>(std::move(*app));
}

}  // namespace corvane::shell
