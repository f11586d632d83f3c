/*
 * Checks the access tables from the fixture against the policy: the seventeen permission manifests
 * with their sizes, key orders and stored default-set orders, single permissions' commands and
 * scopes, the 122 granted command keys and the grants each carries, and pattern sharing.
 * Parameterised suites cover per-manifest order and per-permission lookup, labelled through
 * PrintTo. The last test builds fresh tables, once for another host and once for a host whose
 * pattern cannot compile.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>

#include "config/access/access_group.hpp"
#include "config/access/shell_version_command.hpp"
#include "tables_fixture.hpp"

namespace corvane::config {
namespace {

using testing::ElementsAreArray;

// Looks a manifest up with at(), so a key missing from the tables throws and fails the calling
// test instead of yielding a default.
const PermissionManifest& manifest(std::string_view key) { return built_tables().manifests.at(std::string(key)); }

// Expected size of one manifest: its permission count, its permission-set count and the number of
// entries in its default set.
struct ManifestShape {
    const char* key;
    std::size_t permissions;
    std::size_t sets;
    std::size_t default_entries;
};

TEST(AccessTables, HoldSeventeenManifestsInKeyOrderWithTheirSizes) {
    // Written in key order, since the loop also collects these keys as the expected key sequence
    // of the whole map.
    const ManifestShape shapes[] = {
        {"autostart", 6, 0, 3},   {"core", 0, 0, 9},        {"core:app", 28, 0, 7},    {"core:event", 8, 0, 4},
        {"core:image", 10, 0, 5}, {"core:menu", 44, 0, 22}, {"core:path", 16, 0, 8},   {"core:resources", 2, 0, 1},
        {"core:tray", 22, 0, 11}, {"core:webview", 36, 0, 4}, {"core:window", 152, 0, 26}, {"dialog", 10, 0, 5},
        {"fs", 136, 151, 3},      {"http", 10, 0, 5},       {"notification", 32, 0, 16}, {"process", 4, 0, 2},
        {"shell", 10, 0, 1},
    };
    std::vector<std::string> expected_keys;
    // Running totals across all manifests; they reach the sums of the shape columns only when
    // every entry's map key is its own identifier.
    std::size_t permissions = 0, sets = 0;
    for (const auto& shape : shapes) {
        expected_keys.emplace_back(shape.key);
        SCOPED_TRACE(shape.key);
        const auto& m = manifest(shape.key);
        EXPECT_EQ(m.permissions.size(), shape.permissions);
        EXPECT_EQ(m.permission_sets.size(), shape.sets);
        // Asserted rather than expected, because the lines after it dereference the default set.
        ASSERT_TRUE(m.default_set);
        EXPECT_EQ(m.default_set->identifier, "default");
        EXPECT_EQ(m.default_set->description, "");
        EXPECT_EQ(m.default_set->permissions.size(), shape.default_entries);
        EXPECT_FALSE(m.global_scope_schema);
        // Adds one for each permission stored under its own identifier. The permission column sums
        // to 6+0+28+…+10 = 526, so the total below matches only if no permission sits under a
        // foreign key.
        for (const auto& [key, permission] : m.permissions) permissions += (key == permission.identifier);
        // Only fs has sets, 151 of them, so this total reaches 151 only if every set is keyed by
        // its identifier and has an empty description.
        for (const auto& [key, set] : m.permission_sets) sets += (key == set.identifier && set.description.empty());
    }
    // Compares the manifest keys, in order, with the keys collected from the shapes above.
    EXPECT_THAT(keys_of(built_tables().manifests), ElementsAreArray(expected_keys));
    EXPECT_EQ(permissions, 526u);
    EXPECT_EQ(sets, 151u);
}

TEST(AccessTables, PermissionsCarryOnlyCommandsAndTheFileSystemScopes) {
    std::size_t scoped = 0;
    for (const auto& [key, m] : built_tables().manifests) {
        for (const auto& [id, p] : m.permissions) {
            SCOPED_TRACE(key + " " + id);
            EXPECT_FALSE(p.version);
            EXPECT_FALSE(p.description);
            EXPECT_FALSE(p.denied_scope);
            EXPECT_FALSE(p.platforms);
            // Only fs may carry an allowed scope; the count below pins how many of its 136
            // permissions do: 75.
            if (p.allowed_scope) {
                EXPECT_EQ(key, "fs");
                ++scoped;
            }
        }
    }
    EXPECT_EQ(scoped, 75u);
}

// One manifest's expected extremes: its smallest and largest permission keys, and the first and
// last entries of its default set in stored order.
struct OrderCase {
    const char* manifest;
    const char* first_permission;
    const char* last_permission;
    const char* first_default;
    const char* last_default;
};

// Lets gtest label each parameterised case by its manifest key instead of printing raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.manifest; }

class ManifestOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ManifestOrder, PermissionsSortByIdentifierWhileDefaultSetsKeepStoredOrder) {
    const auto& c = GetParam();
    const auto& m = manifest(c.manifest);
    // An empty first_permission means the manifest is expected to have no permissions at all,
    // which is the core case.
    if (*c.first_permission) {
        ASSERT_FALSE(m.permissions.empty());
        // begin and rbegin give the lowest and highest keys. Every allow- key therefore precedes
        // every deny- key, and fs ends on write-files because w sorts after d.
        EXPECT_EQ(m.permissions.begin()->first, c.first_permission);
        EXPECT_EQ(m.permissions.rbegin()->first, c.last_permission);
    } else {
        EXPECT_TRUE(m.permissions.empty());
    }
    ASSERT_TRUE(m.default_set);
    // The default set is checked at its ends in stored order, not sorted order. For example,
    // core:app starts with allow-version, although allow-app-hide is its lowest permission key.
    EXPECT_EQ(m.default_set->permissions.front(), c.first_default);
    EXPECT_EQ(m.default_set->permissions.back(), c.last_default);
}

// Seventeen cases, one per manifest. Single-entry default sets, such as those of core:resources
// and shell, have the same first and last entry.
INSTANTIATE_TEST_SUITE_P(
    Groups, ManifestOrder,
    testing::Values(
        OrderCase{"core", "", "", "core:path:default", "core:tray:default"},
        OrderCase{"core:app", "allow-app-hide", "deny-version", "allow-version", "allow-remove-listener"},
        OrderCase{"core:event", "allow-emit", "deny-unlisten", "allow-listen", "allow-emit-to"},
        OrderCase{"core:image", "allow-from-bytes", "deny-size", "allow-new", "allow-size"},
        OrderCase{"core:path", "allow-basename", "deny-resolve-directory", "allow-resolve-directory",
                  "allow-is-absolute"},
        OrderCase{"core:resources", "allow-close", "deny-close", "allow-close", "allow-close"},
        OrderCase{"core:window", "allow-available-monitors", "deny-unminimize", "allow-get-all-windows",
                  "allow-internal-toggle-maximize"},
        OrderCase{"core:menu", "allow-append", "deny-text", "allow-new", "allow-set-icon"},
        OrderCase{"core:tray", "allow-get-by-id", "deny-set-visible", "allow-new", "allow-set-show-menu-on-left-click"},
        OrderCase{"core:webview", "allow-clear-all-browsing-data", "deny-webview-size", "allow-get-all-webviews",
                  "allow-internal-toggle-devtools"},
        OrderCase{"autostart", "allow-disable", "deny-is-enabled", "allow-enable", "allow-is-enabled"},
        OrderCase{"dialog", "allow-ask", "deny-save", "allow-ask", "allow-open"},
        OrderCase{"process", "allow-exit", "deny-restart", "allow-exit", "allow-restart"},
        OrderCase{"shell", "allow-execute", "deny-stdin-write", "allow-open", "allow-open"},
        OrderCase{"notification", "allow-batch", "deny-show", "allow-is-permission-granted", "allow-permission-state"},
        OrderCase{"http", "allow-fetch", "deny-fetch-send", "allow-fetch", "allow-fetch-cancel-body"},
        OrderCase{"fs", "allow-copy-file", "write-files", "create-app-specific-dirs", "deny-default"}));

// Pins whole stored orders that checking the ends alone would not catch, such as core's nine
// default entries and http's default set.
TEST(AccessTables, StoredOrdersNamedByThePolicyHold) {
    EXPECT_THAT(manifest("core").default_set->permissions,
                ElementsAreArray({"core:path:default", "core:event:default", "core:window:default",
                                  "core:webview:default", "core:app:default", "core:image:default",
                                  "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_THAT(manifest("http").default_set->permissions,
                ElementsAreArray({"allow-fetch", "allow-fetch-cancel", "allow-fetch-send", "allow-fetch-read-body",
                                  "allow-fetch-cancel-body"}));
    // Sorted key order puts allow-fetch-cancel-body before allow-fetch-read-body, the reverse of
    // their order in the default set above.
    EXPECT_THAT(keys_of(manifest("http").permissions),
                ElementsAreArray({"allow-fetch", "allow-fetch-cancel", "allow-fetch-cancel-body",
                                  "allow-fetch-read-body", "allow-fetch-send", "deny-fetch", "deny-fetch-cancel",
                                  "deny-fetch-cancel-body", "deny-fetch-read-body", "deny-fetch-send"}));
    EXPECT_THAT(manifest("dialog").default_set->permissions,
                ElementsAreArray({"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}));

    const auto window = keys_of(manifest("core:window").permissions);
    // core:window has 152 sorted keys; deny-available-monitors at index 76 means exactly 76 keys,
    // half of them, sort before it.
    EXPECT_EQ(window[76], "deny-available-monitors");

    // The shell-version command sits where the app group's orders need it.
    const std::string version_permission = "allow-" + access::permission_suffix(kShellVersionCommand);
    const auto app = keys_of(manifest("core:app").permissions);
    const auto at = std::find(app.begin(), app.end(), version_permission);
    // Asserted first, because the neighbour checks dereference at - 1 and at + 1.
    ASSERT_NE(at, app.end());
    EXPECT_EQ(*(at - 1), "allow-set-dock-visibility");
    EXPECT_EQ(*(at + 1), "allow-version");
    EXPECT_THAT(manifest("core:app").default_set->permissions,
                ElementsAreArray({std::string("allow-version"), std::string("allow-name"), version_permission,
                                  std::string("allow-identifier"), std::string("allow-bundle-type"),
                                  std::string("allow-register-listener"), std::string("allow-remove-listener")}));
}

// One permission's expected command lists, compared as whole vectors, so their order matters as
// well as their contents.
struct LookupCase {
    const char* manifest;
    const char* identifier;
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.manifest << ' ' << c.identifier; }

class PermissionLookup : public testing::TestWithParam<LookupCase> {};

// Every looked-up permission must also lack an allowed scope, including fs ones such as
// create-app-specific-dirs.
TEST_P(PermissionLookup, YieldsTheCommandsOfItsOwnGroup) {
    const auto& c = GetParam();
    const auto& permissions = manifest(c.manifest).permissions;
    const auto found = permissions.find(c.identifier);
    ASSERT_NE(found, permissions.end()) << c.manifest << " " << c.identifier;
    EXPECT_EQ(found->second.allowed_commands, c.allowed);
    EXPECT_EQ(found->second.denied_commands, c.denied);
    EXPECT_FALSE(found->second.allowed_scope);
}

// Covers permissions with the same name in different manifests (allow-close in core:window and
// core:resources), fs permissions that grant several commands, and fs identifiers that grant and
// deny nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionLookup,
    testing::Values(LookupCase{"core:event", "allow-emit-to", {"emit_to"}, {}},
                    LookupCase{"core:path", "allow-resolve-directory", {"resolve_directory"}, {}},
                    LookupCase{"core:window", "allow-close", {"close"}, {}},
                    LookupCase{"core:resources", "allow-close", {"close"}, {}},
                    LookupCase{"core:window", "allow-set-title-bar-style", {"set_title_bar_style"}, {}},
                    LookupCase{"core:menu", "allow-remove-at", {"remove_at"}, {}},
                    LookupCase{"core:menu", "deny-remove-at", {}, {"remove_at"}},
                    LookupCase{"core:menu", "allow-set-icon", {"set_icon"}, {}},
                    LookupCase{"core:webview", "deny-print", {}, {"print"}},
                    LookupCase{"core:tray", "allow-set-temp-dir-path", {"set_temp_dir_path"}, {}},
                    LookupCase{"core:app", "allow-set-dock-visibility", {"set_dock_visibility"}, {}},
                    LookupCase{"dialog", "allow-confirm", {"confirm"}, {}},
                    LookupCase{"shell", "deny-stdin-write", {}, {"stdin_write"}},
                    LookupCase{"notification", "allow-is-permission-granted", {"is_permission_granted"}, {}},
                    LookupCase{"http", "deny-fetch", {}, {"fetch"}},
                    LookupCase{"autostart", "allow-is-enabled", {"is_enabled"}, {}},
                    LookupCase{"fs", "allow-write-file", {"write_file", "open", "write"}, {}},
                    LookupCase{"fs", "deny-write-file", {}, {"write_file"}},
                    LookupCase{"fs", "allow-read-text-file-lines",
                               {"read_text_file_lines", "read_text_file_lines_next"}, {}},
                    LookupCase{"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}},
                    LookupCase{"fs", "create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
                    LookupCase{"fs", "deny-webview-data-linux", {}, {}},
                    LookupCase{"fs", "deny-webview-data-windows", {}, {}},
                    LookupCase{"fs", "scope", {}, {}}));

TEST(AccessTables, ManifestsWithoutAnEntryFindNothing) {
    // core has no permissions of its own; its default set only names other manifests' default
    // sets.
    EXPECT_TRUE(manifest("core").permissions.empty());
    // Identifiers use hyphens, so the command spelling emit_to does not find allow-emit-to.
    // allow-close, which core:window has, is absent from core:app.
    EXPECT_EQ(manifest("core:event").permissions.count("allow-emit_to"), 0u);
    EXPECT_EQ(manifest("core:app").permissions.count("allow-close"), 0u);
}

// The granted commands per group, as the policy lists them.
const std::map<std::string, std::vector<std::string>>& granted_by_group() {
    // Keyed by bare group name, so iterating the map gives the groups in name order. Each list is
    // written in key order, with the shell-version command placed where it sorts in app's list, so
    // the flattened sequence can be compared element by element.
    static const std::map<std::string, std::vector<std::string>> groups = {
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener", std::string(kShellVersionCommand),
          "version"}},
        {"autostart", {"disable", "enable", "is_enabled"}},
        {"dialog", {"ask", "message", "open", "save"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"fs", {"exists", "read_text_file", "write_text_file"}},
        {"http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
          "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
          "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
          "set_text", "text"}},
        {"notification",
         {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
          "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
          "register_listener", "remove_active", "request_permission", "show"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
        {"process", {"exit", "restart"}},
        {"resources", {"close"}},
        {"shell", {"open"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
        {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
        {"window",
         {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
          "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
          "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
          "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
          "scale_factor", "theme", "title"}},
    };
    return groups;
}

TEST(AccessTables, GrantExactlyTheListedCommandKeysInKeyOrder) {
    std::vector<std::string> expected;
    for (const auto& [group, commands] : granted_by_group())
        for (const auto& command : commands) expected.push_back("plugin:" + group + "|" + command);
    const auto& tables = built_tables();
    // The list sizes add up as 7+3+4+4+3+5+5+22+16+8+2+1+1+11+4+26 = 122.
    EXPECT_EQ(expected.size(), 122u);
    EXPECT_THAT(keys_of(tables.allowed_commands), ElementsAreArray(expected));
    EXPECT_EQ(tables.allowed_commands.begin()->first, "plugin:app|bundle_type");
    EXPECT_EQ(tables.allowed_commands.rbegin()->first, "plugin:window|title");
    // The policy only grants; every other table stays empty.
    EXPECT_TRUE(tables.denied_commands.empty());
    EXPECT_TRUE(tables.command_scopes.empty());
    EXPECT_TRUE(tables.global_scopes.empty());
    EXPECT_FALSE(tables.app_manifest_present);
}

TEST(AccessTables, EveryGrantedCommandIsOneItsManifestAllows) {
    for (const auto& [key, grants] : built_tables().allowed_commands) {
        // Splits plugin:<group>|<command> by position. 7 is the length of plugin:, so
        // plugin:app|version gives bar = 10, the group app and the command version.
        const auto bar = key.find('|');
        const std::string group = key.substr(7, bar - 7);
        const std::string command = key.substr(bar + 1);
        const auto& manifests = built_tables().manifests;
        // Core groups live under a core: prefix and plugins under their bare name. app resolves to
        // core:app, while fs, having no core:fs, resolves to fs.
        const auto it = manifests.count("core:" + group) ? manifests.find("core:" + group) : manifests.find(group);
        ASSERT_NE(it, manifests.end()) << key;
        // The manifest must hold the allow- permission derived from the command, and that
        // permission must list the command, so no grant goes beyond what its manifest allows.
        const auto allow = it->second.permissions.find("allow-" + access::permission_suffix(command));
        ASSERT_NE(allow, it->second.permissions.end()) << key;
        EXPECT_THAT(allow->second.allowed_commands, testing::Contains(command)) << key;
    }
}

// Checks the three grants starting at offset. Each is bound to the window pattern main, with no
// scope and no webview patterns. The first runs in the local context; the next two run in remote
// contexts for the operator host and any of its subdomains, each with a compiled pattern.
void expect_main_window_grants(const std::vector<CommandGrant>& grants, std::size_t offset) {
    const std::string host(kOperatorHost);
    ASSERT_GE(grants.size(), offset + 3);
    const std::vector<std::string> pattern_texts = {"https://" + host + "/*", "https://*." + host + "/*"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& grant = grants[offset + i];
        EXPECT_FALSE(grant.scope_id);
        EXPECT_TRUE(grant.webview_patterns.empty());
        ASSERT_EQ(grant.window_patterns.size(), 1u);
        EXPECT_EQ(grant.window_patterns[0].text(), "main");
        if (i == 0) {
            EXPECT_TRUE(std::holds_alternative<LocalContext>(grant.context));
        } else {
            ASSERT_TRUE(std::holds_alternative<RemoteContext>(grant.context));
            const auto& remote = std::get<RemoteContext>(grant.context);
            // i - 1 maps grants 1 and 2 onto the two pattern texts.
            EXPECT_EQ(remote.pattern_text, pattern_texts[i - 1]);
            EXPECT_NE(remote.pattern, nullptr);
        }
    }
}

TEST(AccessTables, EveryKeyCarriesTheMainWindowGrantsAndThreeCarryThemTwice) {
    // Three notification commands are granted twice, so their keys carry six grants whose second
    // triple repeats the first; every other key carries three.
    const std::set<std::string> doubled = {"plugin:notification|is_permission_granted", "plugin:notification|notify",
                                           "plugin:notification|request_permission"};
    for (const auto& [key, grants] : built_tables().allowed_commands) {
        SCOPED_TRACE(key);
        const bool twice = doubled.count(key) != 0;
        ASSERT_EQ(grants.size(), twice ? 6u : 3u);
        expect_main_window_grants(grants, 0);
        if (twice) {
            expect_main_window_grants(grants, 3);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(grants[i], grants[i + 3]);
        }
    }
}

// Compares pattern pointers, not texts. The remote grants of the first key and both triples of
// notify must point to the same compiled pattern at each position.
TEST(AccessTables, GrantsShareTheirCompiledPatterns) {
    const auto& allowed = built_tables().allowed_commands;
    const auto& first = allowed.begin()->second;
    const auto& notify = allowed.at("plugin:notification|notify");
    for (std::size_t i : {1u, 2u}) {
        const auto* shared = std::get<RemoteContext>(first[i].context).pattern.get();
        EXPECT_EQ(std::get<RemoteContext>(notify[i].context).pattern.get(), shared);
        EXPECT_EQ(std::get<RemoteContext>(notify[i + 3].context).pattern.get(), shared);
    }
}

TEST(AccessTables, BuildFollowsTheOperatorHostAndFailsOnAPatternThatDoesNotCompile) {
    // Builds fresh tables for a different host, apart from the shared ones, and checks that both
    // remote patterns follow that host.
    auto other = build_access_tables("pos.example.org");
    ASSERT_TRUE(other) << other.error();
    const auto& grants = other->allowed_commands.at("plugin:app|version");
    EXPECT_EQ(std::get<RemoteContext>(grants[1].context).pattern_text, "https://pos.example.org/*");
    EXPECT_EQ(std::get<RemoteContext>(grants[2].context).pattern_text, "https://*.pos.example.org/*");

    // A host containing a space gives a pattern that does not compile, so the build fails and its
    // error names the host.
    auto broken = build_access_tables("bad host");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("bad host"), std::string::npos) << broken.error();
}

}  // namespace
}  // namespace corvane::config
