// The access decision for one page request: a pure function of the tables,
// the command name and where the request came from. Only requests that
// carried this run's key get here; the bridge drops the others.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/access/access_tables.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell::access {

struct RequestSource {
    std::string_view window_label;
    std::string_view webview_label;
    const Origin& origin;
};

// A judged request without grants: "Command <name> not allowed by ACL".
struct Refused {
    Error error;
};
// A plugin command ("plugin:<plugin>|<command>") admitted by these grants.
// The grants point into the tables, which outlive every request.
struct RoutePlugin {
    std::string plugin;
    std::string command;
    std::vector<const config::CommandGrant*> grants;
};
// An application command (no "plugin:" prefix), for the app's handler.
struct RouteApp {};

using Decision = std::variant<Refused, RoutePlugin, RouteApp>;

// The channel-data command is never refused by the access step, whatever the
// tables say. Nothing in the shell serves it: like any name without
// "plugin:", it goes to the app's command handler, which does not know it
// and answers "Command fetch_channel_data not found".
inline constexpr std::string_view kChannelDataCommand = "fetch_channel_data";

// Whether one grant admits a request from this window, web view and origin.
bool grant_admits(const config::CommandGrant& grant, const RequestSource& source);

Decision decide(const config::AccessTables& tables, std::string_view command, const RequestSource& source);

}  // namespace corvane::shell::access
