// The access tables: the permission manifests of the shell's command groups and
// plugins, and the commands granted to the page's windows and origins.
//
// Every map is a std::map keyed by std::string, so iteration follows byte
// order with a key before every longer key that begins with it; lists keep the
// order they were stored in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/expected.hpp"
#include "url/glob_pattern.hpp"
#include "url/url_pattern.hpp"

namespace corvane::config {

// Ordered by key in byte order; std::less<> lets a request's command name be
// looked up as a string_view without copying it.
template <class Value>
using TextKeyedMap = std::map<std::string, Value, std::less<>>;

enum class TargetPlatform { macos, windows, linux, android, ios };

struct Permission {
    std::string identifier;
    std::optional<std::uint64_t> version;  // positive when set
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::json>> allowed_scope;
    std::optional<std::vector<nlohmann::json>> denied_scope;
    std::optional<std::vector<TargetPlatform>> platforms;

    friend bool operator==(const Permission&, const Permission&) = default;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    // Members in stored order: permission or set identifiers of the same
    // manifest, or qualified references ("core:app:default") in the bundle.
    std::vector<std::string> permissions;

    friend bool operator==(const PermissionSet&, const PermissionSet&) = default;
};

struct PermissionManifest {
    std::optional<PermissionSet> default_set;
    std::optional<nlohmann::json> global_scope_schema;
    TextKeyedMap<Permission> permissions;
    TextKeyedMap<PermissionSet> permission_sets;
};

// Content the shell serves itself.
struct LocalContext {
    friend bool operator==(const LocalContext&, const LocalContext&) = default;
};

// A remote page whose address matches the pattern. Copies of a grant share
// the compiled pattern; the text is kept for diagnostics and comparison.
struct RemoteContext {
    std::string pattern_text;
    std::shared_ptr<const url::UrlPattern> pattern;

    friend bool operator==(const RemoteContext& a, const RemoteContext& b) { return a.pattern_text == b.pattern_text; }
};

using ExecutionContext = std::variant<LocalContext, RemoteContext>;

struct CommandGrant {
    std::optional<std::uint64_t> scope_id;
    std::vector<url::GlobPattern> window_patterns;
    std::vector<url::GlobPattern> webview_patterns;
    ExecutionContext context;

    friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

struct ScopeEntries {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;
};

struct AccessTables {
    TextKeyedMap<PermissionManifest> manifests;
    TextKeyedMap<std::vector<CommandGrant>> allowed_commands;
    TextKeyedMap<std::vector<CommandGrant>> denied_commands;
    std::map<std::uint64_t, ScopeEntries> command_scopes;
    TextKeyedMap<ScopeEntries> global_scopes;
    bool app_manifest_present = false;
};

// The label of the only window whose pages are granted anything.
inline constexpr std::string_view kMainWindowLabel = "main";

// The standard grant list of every granted command key: the local start page,
// the operator's https origin and https pages of its subdomains, each in the
// main window. Fails only if a pattern fails to compile.
Expected<std::vector<CommandGrant>> main_window_grants(std::string_view operator_host);

// Builds the compiled-in tables for pages of the given operator host.
Expected<AccessTables> build_access_tables(std::string_view operator_host);

}  // namespace corvane::config
