/*
 * Decides whether a page's command is refused, routed to a plugin or routed to the app's handler.
 * decide judges a command only when it carries the plugin prefix or the app has a manifest, and
 * never judges the channel-data command. A judged command passes only when some grant in the
 * access tables admits the request. A denied entry beats any allowed one, and each allowed grant
 * must admit both the request's origin, through its context, and its web view or window label,
 * through a pattern.
 */
#include "shell/access/decision.hpp"

#include <algorithm>

namespace corvane::shell::access {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

bool context_admits(const config::ExecutionContext& context, const Origin& origin) {
    // A local context admits only local origins. Otherwise the context is remote and needs a
    // remote page whose address its pattern matches, so a remote context with no pattern admits
    // nothing.
    if (std::holds_alternative<config::LocalContext>(context)) return std::holds_alternative<LocalOrigin>(origin);
    const auto& remote = std::get<config::RemoteContext>(context);
    const auto* page = std::get_if<RemoteOrigin>(&origin);
    return page && remote.pattern && remote.pattern->matches(page->address);
}

bool any_matches(const std::vector<url::GlobPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(), [label](const auto& p) { return p.matches(label); });
}

std::vector<const config::CommandGrant*> admitted_grants(const config::AccessTables& tables, std::string_view command,
                                                         const RequestSource& source) {
    std::vector<const config::CommandGrant*> admitted;
    // The denied table is read first, so a command listed in both tables is refused.
    if (tables.denied_commands.find(command) != tables.denied_commands.end()) return admitted;
    const auto found = tables.allowed_commands.find(command);
    if (found == tables.allowed_commands.end()) return admitted;
    admitted.reserve(found->second.size());
    for (const auto& grant : found->second)
        if (grant_admits(grant, source)) admitted.push_back(&grant);
    return admitted;
}

}  // namespace

bool grant_admits(const config::CommandGrant& grant, const RequestSource& source) {
    return context_admits(grant.context, source.origin) &&
           (any_matches(grant.webview_patterns, source.webview_label) ||
            any_matches(grant.window_patterns, source.window_label));
}

Decision decide(const config::AccessTables& tables, std::string_view command, const RequestSource& source) {
    // substr clamps to the command's length, so a name shorter than the prefix compares unequal
    // rather than throwing.
    const bool plugin_command = command.substr(0, kPluginPrefix.size()) == kPluginPrefix;
    const bool judged = command != kChannelDataCommand && (plugin_command || tables.app_manifest_present);

    std::vector<const config::CommandGrant*> grants;
    if (judged) {
        grants = admitted_grants(tables, command, source);
        if (grants.empty())
            return Refused{make_error(ErrorKind::not_allowed, "Command " + std::string(command) + " not allowed by ACL")};
    }
    if (!plugin_command) return RouteApp{};

    // "plugin:<name>|<command>[|...]": the command stops at a further '|'.
    const std::string_view rest = command.substr(kPluginPrefix.size());
    // For "plugin:fs|read|x" this gives plugin "fs" and command "read"; with no bar the command
    // stays empty.
    const auto bar = rest.find('|');
    RoutePlugin route;
    route.plugin = std::string(rest.substr(0, bar));
    if (bar != std::string_view::npos) {
        const std::string_view after = rest.substr(bar + 1);
        route.command = std::string(after.substr(0, after.find('|')));
    }
    // For a plugin command these grants are never empty, because a prefixed name is always judged.
    route.grants = std::move(grants);
    return route;
}

}  // namespace corvane::shell::access
