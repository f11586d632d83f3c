#include "src/app_assembly.hpp"

#include <memory>

#include "shell/plugins/autostart/autostart_plugin.hpp"
#include "shell/plugins/http/http_plugin.hpp"
#include "shell/plugins/process/process_plugin.hpp"
#include "shell/plugins/unserved_plugin.hpp"
#include "src/dispatch_command.hpp"
#include "src/handle_window_event.hpp"
#include "src/setup_app.hpp"

namespace corvane::app {

shell::Builder assemble_builder() {
    using shell::plugins::AutostartPlugin;
    using shell::plugins::HttpPlugin;
    using shell::plugins::ProcessPlugin;
    using shell::plugins::UnservedPlugin;
    shell::Builder builder = shell::Builder::make_default();
    builder.plugin(std::make_unique<UnservedPlugin>("shell"))
        .plugin(std::make_unique<UnservedPlugin>("notification"))
        .plugin(std::make_unique<AutostartPlugin>())
        .plugin(std::make_unique<UnservedPlugin>("fs"))
        .plugin(std::make_unique<UnservedPlugin>("dialog"))
        .plugin(std::make_unique<HttpPlugin>())
        .plugin(std::make_unique<ProcessPlugin>())
        .invoke_handler(dispatch_command)
        .setup(setup_app)
        .on_window_event(handle_window_event);
    return builder;
}

}  // namespace corvane::app
