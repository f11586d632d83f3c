/*
 * Assembles the application's builder. It starts from the default shell builder, adds the plugins,
 * and wires in the app's command handler, setup step and window-event handler. One FsScope is
 * shared by the fs and dialog plugins, so both work on the same set of admitted paths.
 */
#include "src/app_assembly.hpp"

#include <memory>

#include "shell/plugins/autostart/autostart_plugin.hpp"
#include "shell/plugins/dialog/dialog_plugin.hpp"
#include "shell/plugins/fs/fs_plugin.hpp"
#include "shell/plugins/http/http_plugin.hpp"
#include "shell/plugins/notification/notification_plugin.hpp"
#include "shell/plugins/process/process_plugin.hpp"
#include "shell/plugins/shell/shell_plugin.hpp"
#include "src/dispatch_command.hpp"
#include "src/handle_window_event.hpp"
#include "src/setup_app.hpp"

namespace corvane::app {

shell::Builder assemble_builder() {
    using shell::plugins::AutostartPlugin;
    using shell::plugins::HttpPlugin;
    using shell::plugins::NotificationPlugin;
    using shell::plugins::ProcessPlugin;
    namespace plugins = shell::plugins;
    // What the user hands over in a dialog or by a drop, the fs plugin admits.
    const auto fs_scope = std::make_shared<plugins::FsScope>();
    shell::Builder builder = shell::Builder::make_default();
    // The builder takes ownership of each plugin through unique_ptr. The shell plugin gets the
    // desktop launcher, and the dialog plugin gets the native dialog host together with the shared
    // scope.
    builder.plugin(std::make_unique<plugins::ShellPlugin>(plugins::make_desktop_uri_launcher()))
        .plugin(std::make_unique<NotificationPlugin>())
        .plugin(std::make_unique<AutostartPlugin>())
        .plugin(std::make_unique<plugins::FsPlugin>(fs_scope))
        .plugin(std::make_unique<plugins::DialogPlugin>(fs_scope, plugins::make_native_dialog_host()))
        .plugin(std::make_unique<HttpPlugin>())
        .plugin(std::make_unique<ProcessPlugin>())
        .invoke_handler(dispatch_command)
        .setup(setup_app)
        .on_window_event(handle_window_event);
    // Returned by value, ready for the caller to run; nothing is started here.
    return builder;
}

}  // namespace corvane::app
