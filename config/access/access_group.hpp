// One command group's or plugin's share of the access tables: its manifest and
// the commands of it that the page is granted. Each group's data lives in a
// file of its own (<group>_group.cpp) so it can be read next to its policy.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/access/access_tables.hpp"

namespace corvane::config::access {

struct GrantedCommand {
    std::string name;  // as the group spells it, underscores included
    // How many times the key carries the main-window grant list. Repeating it
    // changes no decision; the tables keep what the policy resolved to.
    int copies = 1;
};

struct AccessGroup {
    std::string manifest_key;   // "core:window", "fs"
    std::string command_group;  // "window", "fs": the part of "plugin:<group>|"; empty for the bundle
    PermissionManifest manifest;
    std::vector<GrantedCommand> granted;
};

using Names = std::initializer_list<std::string_view>;

// "remove_at" -> "remove-at".
std::string permission_suffix(std::string_view command);

// The two permissions every command has: "allow-<c>" allowing it and
// "deny-<c>" denying it. Inserted into the manifest's permissions.
void add_command_permissions(PermissionManifest& manifest, Names commands);

// A set with the empty description.
PermissionSet permission_set(std::string_view identifier, Names members);

// The default set naming the allow- permission of each command, in order.
PermissionSet default_set_allowing(Names commands);

// What a default set allows, resolved through its allow- permissions (members
// that name sets of the manifest are followed), minus `except`, one copy each,
// in the set's order.
std::vector<GrantedCommand> default_set_commands(const PermissionManifest& manifest, Names except = {});

// A group whose manifest follows the allow-/deny- rule over `commands`, whose
// default set allows `defaults` in that order, and which grants what the
// default set allows except `not_granted`.
AccessGroup rule_group(std::string_view manifest_key, std::string_view command_group, Names commands, Names defaults,
                       Names not_granted = {});

// The groups, one function per file.
AccessGroup core_bundle();
AccessGroup app_group();
AccessGroup event_group();
AccessGroup image_group();
AccessGroup menu_group();
AccessGroup path_group();
AccessGroup resources_group();
AccessGroup tray_group();
AccessGroup webview_group();
AccessGroup window_group();
AccessGroup autostart_group();
AccessGroup dialog_group();
AccessGroup fs_group();
AccessGroup http_group();
AccessGroup notification_group();
AccessGroup process_group();
AccessGroup shell_group();

// The file-system plugin's parts, kept apart for their size.
void add_fs_command_permissions(PermissionManifest& manifest);
void add_fs_scope_permissions(PermissionManifest& manifest);
void add_fs_permission_sets(PermissionManifest& manifest);
// "$APPLOCALDATA" -> "applocaldata".
std::string directory_word(std::string_view variable);
// "app" and the word of every base-directory variable, in byte order.
std::vector<std::string> fs_directory_words();

}  // namespace corvane::config::access
