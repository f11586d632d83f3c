#include "shell/access/decision.hpp"

namespace corvane::shell::access {

// Over tables that grant nothing: every plugin command is refused.
Decision decide(const config::AccessTables& tables, std::string_view command, const RequestSource& source) {
    if (!source.key_valid) return Dropped{};
    constexpr std::string_view kPluginPrefix = "plugin:";
    if (command.substr(0, kPluginPrefix.size()) != kPluginPrefix && !tables.app_manifest_present) return RouteApp{};
    return Refused{"Command " + std::string(command) + " not allowed by ACL"};
}

}  // namespace corvane::shell::access
