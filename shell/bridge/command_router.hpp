// Where an admitted request goes: a plugin command to the registered plugin or
// built-in group of its name, anything else to the app's command handler.
// Every failure here is answered to the page; nothing is logged.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "shell/api/app_handle.hpp"
#include "shell/api/builder.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/api/plugin.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

class CommandRouter {
public:
    CommandRouter(const std::vector<std::unique_ptr<Plugin>>& plugins, const CoreGroups& groups,
                  const CommandHandler& handler)
        : plugins_(plugins), groups_(groups), handler_(handler) {}

    void route_plugin(std::string_view plugin, std::string_view command, Request& request, AppHandle& app) const;
    void route_app(Request& request) const;

private:
    Plugin* find_plugin(std::string_view name) const;

    const std::vector<std::unique_ptr<Plugin>>& plugins_;
    const CoreGroups& groups_;
    const CommandHandler& handler_;
};

}  // namespace corvane::shell
