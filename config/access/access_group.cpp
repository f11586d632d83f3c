/*
 * Builds a group's manifest from command names by a fixed rule. Each command gets an allow- and a
 * deny- permission, and the default set lists the allow- ones. The granted commands are then read
 * back out of that default set. rule_group runs these steps in that order, so its grants come from
 * what the manifest itself allows.
 */
#include "config/access/access_group.hpp"

#include <algorithm>

namespace corvane::config::access {

std::string permission_suffix(std::string_view command) {
    std::string out(command);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

void add_command_permissions(PermissionManifest& manifest, Names commands) {
    for (std::string_view command : commands) {
        Permission allow;
        allow.identifier = "allow-" + permission_suffix(command);
        allow.allowed_commands = {std::string(command)};
        Permission deny;
        deny.identifier = "deny-" + permission_suffix(command);
        deny.denied_commands = {std::string(command)};
        // Because insert_or_assign replaces existing entries, a command listed twice only rewrites
        // its own two entries.
        manifest.permissions.insert_or_assign(allow.identifier, allow);
        manifest.permissions.insert_or_assign(deny.identifier, deny);
    }
}

PermissionSet permission_set(std::string_view identifier, Names members) {
    PermissionSet set;
    set.identifier = std::string(identifier);
    for (std::string_view member : members) set.permissions.emplace_back(member);
    return set;
}

PermissionSet default_set_allowing(Names commands) {
    PermissionSet set;
    set.identifier = "default";
    for (std::string_view command : commands) set.permissions.push_back("allow-" + permission_suffix(command));
    return set;
}

namespace {

void collect_allowed(const PermissionManifest& manifest, const std::vector<std::string>& members,
                     std::vector<std::string>& out) {
    for (const auto& member : members) {
        if (const auto set = manifest.permission_sets.find(member); set != manifest.permission_sets.end()) {
            // A member that names a set is expanded in place, depth first, so a nested set
            // contributes its commands in its own member order.
            collect_allowed(manifest, set->second.permissions, out);
        } else if (const auto permission = manifest.permissions.find(member);
                   permission != manifest.permissions.end()) {
            // Each command is kept at its first appearance. A member that names neither a set nor
            // a permission adds nothing.
            for (const auto& command : permission->second.allowed_commands)
                if (std::find(out.begin(), out.end(), command) == out.end()) out.push_back(command);
        }
    }
}

}  // namespace

std::vector<GrantedCommand> default_set_commands(const PermissionManifest& manifest, Names except) {
    std::vector<std::string> allowed;
    if (manifest.default_set) collect_allowed(manifest, manifest.default_set->permissions, allowed);
    std::vector<GrantedCommand> granted;
    for (auto& command : allowed)
        if (std::find(except.begin(), except.end(), command) == except.end())
            granted.push_back(GrantedCommand{std::move(command), 1});
    return granted;
}

AccessGroup rule_group(std::string_view manifest_key, std::string_view command_group, Names commands, Names defaults,
                       Names not_granted) {
    AccessGroup group;
    group.manifest_key = std::string(manifest_key);
    group.command_group = std::string(command_group);
    add_command_permissions(group.manifest, commands);
    // The default set must be in place before default_set_commands reads it back on the next line.
    group.manifest.default_set = default_set_allowing(defaults);
    group.granted = default_set_commands(group.manifest, not_granted);
    return group;
}

}  // namespace corvane::config::access
