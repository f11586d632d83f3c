// The compiled-in application context the shell is started from.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/access/access_tables.hpp"
#include "config/asset_store.hpp"
#include "config/bundle_settings.hpp"
#include "config/security_policy.hpp"
#include "config/semver.hpp"
#include "config/tray_icon.hpp"
#include "url/url.hpp"
#include "config/window_definition.hpp"

namespace corvane::config {

struct BuildSettings {
    // build_context sets this to the parsed remote application address.
    std::optional<url::Url> devServerUrl;
    // build_context sets this to "../www".
    std::string frontendDir;
    // Commands to run before a development run, a build or a bundle: none.
    std::optional<std::string> beforeDevCommand;
    std::optional<std::string> beforeBuildCommand;
    std::optional<std::string> beforeBundleCommand;
};

struct Configuration {
    std::string productName;
    std::string appVersion;
    std::string bundleIdentifier;
    std::vector<WindowDefinition> windows;
    SecurityPolicy security;
    std::optional<TrayIconDefinition> trayIcon;
    // Defaults to false; build_context leaves it so.
    bool withGlobalPageApi = false;
    BuildSettings build;
    BundleSettings bundle;
    // build_context adds no entries, so it stays empty.
    std::map<std::string, nlohmann::json> plugins;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    // The string_view fields borrow their text. build_context points them at program constants,
    // which outlive the struct.
    std::string_view authors;
    std::string_view description;
    std::string_view packageName;
};

struct AppContext {
    Configuration config;
    PackageInfo package;
    std::optional<std::vector<std::uint8_t>> appIcon;
    std::optional<RgbaImage> defaultWindowImage;
    std::optional<RgbaImage> trayImage;
    AccessTables access;
    // A unique_ptr member makes AppContext movable but not copyable.
    std::unique_ptr<AssetStore> assets;
    // Like appIcon, build_context leaves this unset.
    std::optional<std::vector<std::string>> globalApiScripts;
};

}  // namespace corvane::config
