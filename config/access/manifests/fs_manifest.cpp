// The file-system plugin. Its manifest is the largest: command permissions,
// permissions with command lists of their own, scope permissions and named
// sets. The page is granted three commands only, with no scope, so the
// plugin's own scope (what the user picked or dropped) decides every path.
#include "config/access/access_group.hpp"

namespace corvane::config::access {
namespace {

Permission allowing(std::string_view identifier, Names commands) {
    Permission permission;
    permission.identifier = std::string(identifier);
    for (std::string_view command : commands) permission.allowed_commands.emplace_back(command);
    return permission;
}

}  // namespace

void add_fs_command_permissions(PermissionManifest& manifest) {
    add_command_permissions(manifest,
                            {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
                             "read_dir", "read_file", "read_text_file", "read_text_file_lines",
                             "read_text_file_lines_next", "remove", "rename", "seek", "size", "stat", "truncate",
                             "unwatch", "watch", "write", "write_file", "write_text_file"});

    // Two allow- permissions reach further than their own command; their
    // deny- twins keep to the rule.
    const Permission wider[] = {
        allowing("allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}),
        allowing("allow-write-file", {"write_file", "open", "write"}),
    };
    // Permissions outside the rule. The last entries of the two app-specific
    // ones name scope permissions, held as plain command strings: they give
    // those permissions no scope.
    const Permission further[] = {
        allowing("create-app-specific-dirs", {"mkdir", "scope-app-index"}),
        allowing("deny-webview-data-linux", {}),
        allowing("deny-webview-data-windows", {}),
        allowing("read-all", {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
                              "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
                              "unwatch"}),
        allowing("read-app-specific-dirs-recursive",
                 {"read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
                  "exists", "scope-app-recursive"}),
        allowing("read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}),
        allowing("read-files", {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                                "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}),
        allowing("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}),
        allowing("scope", {}),
        allowing("write-all", {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
                               "write_file", "write_text_file"}),
        allowing("write-files", {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
                                 "write_file", "write_text_file"}),
    };
    for (const auto& permission : wider) manifest.permissions.insert_or_assign(permission.identifier, permission);
    for (const auto& permission : further) manifest.permissions.insert_or_assign(permission.identifier, permission);
}

AccessGroup fs_group() {
    AccessGroup group;
    group.manifest_key = "fs";
    group.command_group = "fs";
    add_fs_command_permissions(group.manifest);
    add_fs_scope_permissions(group.manifest);
    add_fs_permission_sets(group.manifest);
    group.manifest.default_set =
        permission_set("default", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
    group.granted = {{"exists", 1}, {"read_text_file", 1}, {"write_text_file", 1}};
    return group;
}

}  // namespace corvane::config::access
