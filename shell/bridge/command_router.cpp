/*
 * Sends a request on to its plugin or to the app handler, and rejects it with a not-found error
 * when nothing takes it.
 */
#include "shell/bridge/command_router.hpp"

namespace corvane::shell {

Plugin* CommandRouter::find_plugin(std::string_view name) const {
    // Registered plugins are searched before the built-in groups, so a plugin sharing a group's
    // name takes that name's commands.
    for (const auto& plugin : plugins_)
        if (plugin->name() == name) return plugin.get();
    return groups_.find(name);
}

void CommandRouter::route_plugin(std::string_view plugin_name, std::string_view command, Request& request,
                                 AppHandle& app) const {
    Plugin* plugin = find_plugin(plugin_name);
    if (!plugin) {
        request.responder.reject(make_error(ErrorKind::not_found, "plugin " + std::string(plugin_name) + " not found"));
        return;
    }
    if (!plugin->commands().run(command, request, app))
        request.responder.reject(make_error(ErrorKind::not_found, "Command " + std::string(command) + " not found"));
}

void CommandRouter::route_app(Request& request) const {
    // No handler, or a handler that returns false, both mean the command is unknown.
    if (!handler_ || !handler_(request))
        request.responder.reject(make_error(ErrorKind::not_found, "Command " + request.command + " not found"));
}

}  // namespace corvane::shell
