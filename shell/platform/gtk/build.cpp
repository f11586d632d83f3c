// Builder::build for this backend.
#include <cstdlib>
#include <string>

#include "shell/api/builder.hpp"
#include "shell/platform/gtk/shell_app.hpp"

namespace corvane::shell {
namespace {

// Without a display the toolkit would end the process with a trap at its
// first window; asking first turns that into an error the start-up reports.
Expected<void> open_display() {
    if (gtk_init_check(nullptr, nullptr)) return {};
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* tried = gdk_get_display_arg_name();
    if (!tried && (!x11 || !*x11) && (!wayland || !*wayland))
        return make_error(ErrorKind::unsupported, "no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return make_error(ErrorKind::unsupported,
                      std::string("cannot open the display ") + (tried ? tried : x11 && *x11 ? x11 : wayland));
}

}  // namespace

Expected<std::unique_ptr<App>> Builder::build(config::AppContext context) && {
    if (auto display = open_display(); !display) return display.failure();
    gtk::AppParts parts{std::move(plugins_), std::move(command_handler_), std::move(setup_hook_),
                        std::move(window_listeners_)};
    auto app = gtk::ShellApp::create(std::move(context), std::move(parts));
    if (!app) return app.failure();
    return std::unique_ptr<App>(std::move(*app));
}

}  // namespace corvane::shell
