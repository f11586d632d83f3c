// Opens an address with the handler the desktop has for its scheme, through
// GIO: the handler is started directly, with the address as its argument,
// never through a shell or a helper program that would parse it again.
#include <gio/gio.h>

#include <memory>
#include <utility>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/plugins/shell/uri_launcher.hpp"

namespace corvane::shell::plugins {
namespace {

class DesktopUriLauncher final : public UriLauncher {
public:
    void launch(const std::string& uri, std::function<void(Expected<void>)> done) override {
        struct Pending {
            std::string uri;
            std::function<void(Expected<void>)> done;
        };
        auto* pending = new Pending{uri, std::move(done)};
        g_app_info_launch_default_for_uri_async(
            uri.c_str(), nullptr, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<Pending> owned(static_cast<Pending*>(data));
                glib::ErrorPtr error;
                if (g_app_info_launch_default_for_uri_finish(result, error.out())) return owned->done({});
                owned->done(make_error("cannot open " + owned->uri + ": " + (error ? error.get()->message : "no handler answered")));
            },
            pending);
    }
};

}  // namespace

std::unique_ptr<UriLauncher> make_desktop_uri_launcher() { return std::make_unique<DesktopUriLauncher>(); }

}  // namespace corvane::shell::plugins
