// The access decision for one page request: a pure function of the tables,
// the command name, the request key's validity and where the request came from.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/access/access_tables.hpp"
#include "shell/request.hpp"

namespace corvane::shell::access {

struct RequestSource {
    bool key_valid = false;
    std::string_view window_label;
    std::string_view webview_label;
    const Origin* origin = nullptr;  // local, or remote with the page's address
};

// The request carried no or a wrong key: drop it, answer nothing.
struct Dropped {};
// A judged request without grants; message is "Command <name> not allowed by ACL".
struct Refused {
    std::string message;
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

using Decision = std::variant<Dropped, Refused, RoutePlugin, RouteApp>;

// The shell's own command that fetches channel data: never refused by the
// access step, whatever the tables say. The bridge serves it itself.
inline constexpr std::string_view kChannelDataCommand = "fetch_channel_data";

// Whether one grant admits a request from this window, web view and origin.
bool grant_admits(const config::CommandGrant& grant, const RequestSource& source);

Decision decide(const config::AccessTables& tables, std::string_view command, const RequestSource& source);

}  // namespace corvane::shell::access
