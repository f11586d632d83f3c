// The file-system plugin's named sets: for every directory word, six sets that
// each pair a command-group permission with one of the word's scopes, plus
// "deny-default". None of them feeds a grant; they are the plugin's vocabulary.
#include <array>

#include "config/access/access_group.hpp"

namespace corvane::config::access {
namespace {

struct SetKind {
    std::string_view name;
    std::string_view commands;      // the command-group permission, listed first
    std::string_view scope_suffix;  // which of the word's three scopes, listed second
};

// The non-recursive metadata set takes the index scope; the non-recursive read
// and write sets take the plain scope.
constexpr std::array<SetKind, 6> kSetKinds = {{
    {"meta", "read-meta", "-index"},
    {"meta-recursive", "read-meta", "-recursive"},
    {"read", "read-all", ""},
    {"read-recursive", "read-all", "-recursive"},
    {"write", "write-all", ""},
    {"write-recursive", "write-all", "-recursive"},
}};

}  // namespace

void add_fs_permission_sets(PermissionManifest& manifest) {
    for (const std::string& word : fs_directory_words()) {
        for (const SetKind& kind : kSetKinds) {
            const std::string identifier = "allow-" + word + "-" + std::string(kind.name);
            const std::string scope = "scope-" + word + std::string(kind.scope_suffix);
            manifest.permission_sets.insert_or_assign(identifier, permission_set(identifier, {kind.commands, scope}));
        }
    }
    manifest.permission_sets.insert_or_assign(
        "deny-default", permission_set("deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}));
}

}  // namespace corvane::config::access
