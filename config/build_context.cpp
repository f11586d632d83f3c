/*
 * Assembles the application context from program constants: identity, the main window, security
 * policy, tray, development address, bundle icons, asset store, package version and access tables.
 * Each parsing step returns its failure at once, so no partly filled context escapes.
 */
#include "config/build_context.hpp"

#include "config/identity.hpp"

namespace corvane::config {

Expected<AppContext> build_context(EmbeddedAssetStore assets) {
    AppContext context;
    Configuration& config = context.config;
    config.productName = std::string(kProductName);
    config.appVersion = std::string(kAppVersion);
    config.bundleIdentifier = std::string(kBundleIdentifier);

    auto main_window = main_window_definition();
    if (!main_window) return main_window.failure();
    config.windows.push_back(std::move(*main_window));

    config.security = security_policy();
    config.trayIcon = tray_icon_definition();

    auto dev_server = url::parse_url(web_app_address());
    if (!dev_server) return dev_server.failure();
    config.build.devServerUrl = std::move(*dev_server);
    config.build.frontendDir = "../www";

    config.bundle.bundleIcons.assign(kBundleIcons.begin(), kBundleIcons.end());

    // The store holds only spans, so this copy shares the same constant tables.
    context.assets = std::make_unique<EmbeddedAssetStore>(assets);

    // Parses the same kAppVersion text that was copied into appVersion above.
    auto version = parse_semantic_version(kAppVersion);
    if (!version) return version.failure();
    context.package = PackageInfo{std::string(kProductName), std::move(*version), kAuthors, kDescription, kPackageName};

    context.defaultWindowImage = default_window_image();
    context.trayImage = tray_image();
    auto access = build_access_tables(kOperatorHost);
    if (!access) return access.failure();
    context.access = std::move(*access);
    return context;
}

}  // namespace corvane::config
