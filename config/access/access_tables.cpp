/*
 * Gathers every compiled-in group and turns the groups into the access tables. build_access_tables
 * first checks each manifest on its own: each set member must resolve to exactly one permission or
 * set, each granted command must be allowed by some permission, and each manifest key may appear
 * only once. Once all manifests are stored, the bundle's qualified references are checked against
 * them. Finally, each granted command gets a key "plugin:<group>|<command>" that maps to copies of
 * the shared main-window grant list.
 */
#include "config/access/access_tables.hpp"

#include <algorithm>
#include <functional>

#include "config/access/access_group.hpp"

namespace corvane::config {
namespace {

using access::AccessGroup;

std::vector<AccessGroup> all_groups() {
    using namespace access;
    // In manifest key order, the order the tables are built in.
    std::vector<AccessGroup> groups;
    for (auto make : {autostart_group, core_bundle, app_group, event_group, image_group, menu_group, path_group,
                      resources_group, tray_group, webview_group, window_group, dialog_group, fs_group, http_group,
                      notification_group, process_group, shell_group})
        groups.push_back(make());
    return groups;
}

// A member names a permission or a set of the same manifest.
Expected<void> check_members(const std::string& manifest_key, const PermissionManifest& manifest,
                             const PermissionSet& set) {
    for (const auto& member : set.permissions) {
        const bool is_permission = manifest.permissions.count(member) != 0;
        const bool is_set = manifest.permission_sets.count(member) != 0;
        // Equal flags cover both failures: false and false means the member is unknown, and true
        // and true means it is ambiguous.
        if (is_permission == is_set)
            return make_error("permission set '" + set.identifier + "' of manifest '" + manifest_key + "' names '" +
                              member + "', which is " + (is_set ? "both a permission and a set" : "unknown"));
    }
    return {};
}

// References in the bundle name another manifest's default set.
Expected<void> check_qualified_members(const TextKeyedMap<PermissionManifest>& manifests,
                                       const PermissionSet& set) {
    constexpr std::string_view kDefaultSuffix = ":default";
    for (const auto& member : set.permissions) {
        // The name must be longer than the suffix, so ":default" alone is rejected, while
        // "core:app:default" looks up manifest "core:app".
        const bool ends_in_default = member.size() > kDefaultSuffix.size() &&
                                     member.compare(member.size() - kDefaultSuffix.size(), kDefaultSuffix.size(),
                                                    kDefaultSuffix) == 0;
        const auto target = ends_in_default ? manifests.find(member.substr(0, member.size() - kDefaultSuffix.size()))
                                            : manifests.end();
        // The referenced manifest must exist and must also carry a default set.
        if (target == manifests.end() || !target->second.default_set)
            return make_error("the bundled default set names '" + member + "', which is no manifest's default set");
    }
    return {};
}

bool manifest_allows(const PermissionManifest& manifest, const std::string& command) {
    // Scans the allowed list of every permission, so a command counts as known if any permission
    // in the manifest allows it.
    return std::any_of(manifest.permissions.begin(), manifest.permissions.end(), [&](const auto& entry) {
        const auto& allowed = entry.second.allowed_commands;
        return std::find(allowed.begin(), allowed.end(), command) != allowed.end();
    });
}

CommandGrant grant_for(ExecutionContext context, const url::GlobPattern& window) {
    CommandGrant grant;
    grant.window_patterns = {window};
    grant.context = std::move(context);
    return grant;
}

}  // namespace

Expected<std::vector<CommandGrant>> main_window_grants(std::string_view operator_host) {
    auto window = url::GlobPattern::compile(kMainWindowLabel);
    if (!window) return window.failure();
    std::vector<CommandGrant> grants;
    // The local-content grant comes first, and the remote grants follow in pattern order.
    grants.push_back(grant_for(LocalContext{}, *window));
    for (const std::string& text :
         {"https://" + std::string(operator_host) + "/*", "https://*." + std::string(operator_host) + "/*"}) {
        auto pattern = url::UrlPattern::compile_for_grant(text);
        if (!pattern) return pattern.failure();
        grants.push_back(
            grant_for(RemoteContext{text, std::make_shared<const url::UrlPattern>(std::move(*pattern))}, *window));
    }
    return grants;
}

Expected<AccessTables> build_access_tables(std::string_view operator_host) {
    AccessTables tables;
    std::vector<AccessGroup> groups = all_groups();

    for (auto& group : groups) {
        const auto& manifest = group.manifest;
        for (const auto& [identifier, set] : manifest.permission_sets)
            if (auto checked = check_members(group.manifest_key, manifest, set); !checked) return checked.failure();
        // The bundle, whose command_group is empty, is skipped here because its members are
        // qualified names. A default set is not part of permission_sets, so it is checked
        // separately.
        if (!group.command_group.empty() && manifest.default_set)
            if (auto checked = check_members(group.manifest_key, manifest, *manifest.default_set); !checked)
                return checked.failure();
        for (const auto& granted : group.granted)
            if (!manifest_allows(manifest, granted.name))
                return make_error("manifest '" + group.manifest_key + "' does not know granted command '" +
                                  granted.name + "'");
        // emplace keeps the first entry, so a second group with the same key is an error rather
        // than an overwrite.
        if (!tables.manifests.emplace(group.manifest_key, manifest).second)
            return make_error("manifest '" + group.manifest_key + "' is built twice");
    }
    // This runs only after the loop above has stored every manifest, because the bundle comes
    // early in group order and names manifests that are stored after it.
    for (const auto& group : groups)
        if (group.command_group.empty() && group.manifest.default_set)
            if (auto checked = check_qualified_members(tables.manifests, *group.manifest.default_set); !checked)
                return checked.failure();

    // Compiled once: every grant list shares these patterns.
    auto grants = main_window_grants(operator_host);
    if (!grants) return grants.failure();
    for (const auto& group : groups) {
        for (const auto& granted : group.granted) {
            std::vector<CommandGrant> list;
            // copies repeats the whole list, so copies 2 with the three main-window grants gives
            // six entries.
            for (int copy = 0; copy < granted.copies; ++copy) list.insert(list.end(), grants->begin(), grants->end());
            // For example, the fs group's read_text_file becomes "plugin:fs|read_text_file".
            const std::string key = "plugin:" + group.command_group + "|" + granted.name;
            if (!tables.allowed_commands.emplace(key, std::move(list)).second)
                return make_error("command key '" + key + "' is granted twice");
        }
    }
    return tables;
}

}  // namespace corvane::config
