// The file-system plugin's scope permissions: for each base-directory
// variable a plain, an index and a recursive scope, and the same three over
// the five application directories together. Patterns stay text; the shell's
// path resolver expands the variables.
#include <array>
#include <cctype>

#include "config/access/access_group.hpp"

namespace corvane::config::access {
namespace {

// Kept in byte order. Each variable gets three scopes of its own, named by directory_word, so
// adding a variable here adds three permissions.
constexpr std::array<std::string_view, 24> kBaseDirectoryVariables = {
    "$APPCACHE", "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPLOG",   "$AUDIO",    "$CACHE",   "$CONFIG",
    "$DATA",     "$DESKTOP",   "$DOCUMENT", "$DOWNLOAD",    "$EXE",      "$FONT",     "$HOME",    "$LOCALDATA",
    "$LOG",      "$PICTURE",   "$PUBLIC",  "$RESOURCE",    "$RUNTIME",  "$TEMP",     "$TEMPLATE", "$VIDEO"};

// Not in byte order: the order the application directories are listed in.
constexpr std::array<std::string_view, 5> kApplicationDirectories = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA",
                                                                     "$APPCACHE", "$APPLOG"};

enum class ScopeForm { plain, index, recursive };

void append_objects(std::vector<nlohmann::json>& scope, std::string_view variable, ScopeForm form) {
    scope.push_back({{"path", std::string(variable)}});
    if (form == ScopeForm::plain) scope.push_back({{"path", std::string(variable) + "/*"}});
    if (form == ScopeForm::recursive) scope.push_back({{"path", std::string(variable) + "/**"}});
}

std::string identifier_suffix(ScopeForm form) {
    switch (form) {
        case ScopeForm::plain:
            return "";
        case ScopeForm::index:
            return "-index";
        case ScopeForm::recursive:
            return "-recursive";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

// Builds the permission "scope-<word><suffix>", whose allowed scope holds each given variable's
// objects in order; "app" with index gives "scope-app-index" with five objects. insert_or_assign
// replaces any permission already under that identifier.
void add_scope(PermissionManifest& manifest, std::string_view word, ScopeForm form,
               std::span<const std::string_view> variables) {
    Permission permission;
    permission.identifier = "scope-" + std::string(word) + identifier_suffix(form);
    std::vector<nlohmann::json> scope;
    for (std::string_view variable : variables) append_objects(scope, variable, form);
    permission.allowed_scope = std::move(scope);
    manifest.permissions.insert_or_assign(permission.identifier, std::move(permission));
}

}  // namespace

std::string directory_word(std::string_view variable) {
    std::string word;
    // Drops the first character and lowercases the rest: "$APPLOCALDATA" gives "applocaldata". The
    // unsigned char cast keeps tolower's argument in its defined range.
    for (char c : variable.substr(1)) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Adds 25 permissions per form, 75 in all: one per variable, passed as a one-element span over the
// loop copy, then "app". No word equals "app", so no call replaces another's permission.
void add_fs_scope_permissions(PermissionManifest& manifest) {
    for (const ScopeForm form : {ScopeForm::plain, ScopeForm::index, ScopeForm::recursive}) {
        for (std::string_view variable : kBaseDirectoryVariables)
            add_scope(manifest, directory_word(variable), form, std::span(&variable, 1));
        add_scope(manifest, "app", form, kApplicationDirectories);
    }
}

std::vector<std::string> fs_directory_words() {
    // "app" first, then the 24 variables' words in table order.
    std::vector<std::string> words = {"app"};
    for (std::string_view variable : kBaseDirectoryVariables) words.push_back(directory_word(variable));
    return words;
}

}  // namespace corvane::config::access
