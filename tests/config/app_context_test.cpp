/*
 * Checks the AppContext that build_context makes from the embedded asset store against the app's
 * fixed identity, version, window, tray and bundle settings, and checks the field defaults of a
 * bare WindowDefinition. The fixture builds the context once per suite in SetUpTestSuite; its
 * tests only read it, and TearDownTestSuite frees it. A last test checks that each icon file named
 * here exists under the source tree's icons directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/build_context.hpp"
#include "config/identity.hpp"
#include "src/embedded_assets.hpp"

namespace corvane::config {
namespace {

class AppContextTest : public ::testing::Test {
protected:
    // The context is built once for the whole suite because every test only reads it.
    static void SetUpTestSuite() {
        auto built = build_context(app::make_embedded_asset_store());
        ASSERT_TRUE(built) << built.error();
        context_ = new AppContext(std::move(*built));
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    static const AppContext& context() { return *context_; }
    // The first window definition is treated as the main one; at(0) throws std::out_of_range when
    // the list is empty.
    static const WindowDefinition& main_window() { return context_->config.windows.at(0); }

private:
    static AppContext* context_;
};
AppContext* AppContextTest::context_ = nullptr;

TEST_F(AppContextTest, IdentityTextsAgree) {
    const auto& c = context();
    EXPECT_EQ(c.config.productName, "Corvane POS");
    // The package name, window title and tray tooltip all equal the product name.
    EXPECT_EQ(c.package.name, c.config.productName);
    EXPECT_EQ(main_window().title, c.config.productName);
    ASSERT_TRUE(c.config.trayIcon);
    EXPECT_EQ(c.config.trayIcon->tooltip, c.config.productName);
    EXPECT_EQ(c.config.bundleIdentifier, "com.corvane.pos");
    EXPECT_EQ(c.package.packageName, "corvane-pos");
    EXPECT_EQ(c.package.authors, "Corvane Limited");
    EXPECT_EQ(c.package.description, "Corvane POS - Multi-tenant Point of Sale System");
}

TEST_F(AppContextTest, BothVersionsAreOneZeroZero) {
    const auto& c = context();
    EXPECT_EQ(c.config.appVersion, "1.0.0");
    // Major, minor and patch 1.0.0 with two empty string fields, which to_string renders as the
    // config's "1.0.0".
    EXPECT_EQ(c.package.version, (SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_EQ(c.package.version.to_string(), c.config.appVersion);
}

TEST_F(AppContextTest, WindowAddressAndDevServerAreTheSameHttpsUrl) {
    const auto& url = main_window().url;
    // The window loads an external address, which must equal the dev server address: https on the
    // operator host, path "/pos/" and no explicit port.
    ASSERT_EQ(url.kind, WindowUrl::Kind::External);
    ASSERT_TRUE(url.external);
    ASSERT_TRUE(context().config.build.devServerUrl);
    EXPECT_EQ(*url.external, *context().config.build.devServerUrl);
    EXPECT_EQ(url.external->scheme, "https");
    EXPECT_EQ(url.external->host, kOperatorHost);
    EXPECT_EQ(url.external->path, "/pos/");
    EXPECT_FALSE(url.external->port);
    // Without a port, href is the scheme, host and path alone.
    EXPECT_EQ(url.external->href(), "https://" + std::string(kOperatorHost) + "/pos/");
}

// The main window sets seven options; every other one keeps its default.
TEST_F(AppContextTest, MainWindowDiffersFromDefaultsInExactlySevenOptions) {
    const WindowDefinition& window = main_window();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.width, 1280);
    EXPECT_EQ(window.height, 800);
    EXPECT_EQ(window.minWidth, 1024);
    EXPECT_EQ(window.minHeight, 600);
    EXPECT_FALSE(window.maxWidth);
    EXPECT_FALSE(window.maxHeight);
    EXPECT_TRUE(window.center);
    EXPECT_FALSE(window.x);
    EXPECT_FALSE(window.y);
    EXPECT_TRUE(window.resizable && window.maximizable && window.closable && window.decorations);
    EXPECT_TRUE(window.create && window.visible && window.focus);

    // The URL is copied from the loaded window and checked above; comparing the whole struct makes
    // any other field that differs from its default fail the test.
    WindowDefinition expected;  // the defaults, then the seven
    expected.url = window.url;
    expected.title = "Corvane POS";
    expected.width = 1280;
    expected.height = 800;
    expected.minWidth = 1024;
    expected.minHeight = 600;
    expected.center = true;
    EXPECT_EQ(window, expected);
}

TEST(WindowDefinitionDefaults, MatchTheDocumentedDefaults) {
    // A default-constructed definition: label "main", app URL "index.html", 800 by 600, no title.
    const WindowDefinition window;
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.url.kind, WindowUrl::Kind::App);
    EXPECT_EQ(window.url.app_path, "index.html");
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);
    EXPECT_FALSE(window.center);
    EXPECT_FALSE(window.title);
    EXPECT_TRUE(window.dragDropEnabled);
    EXPECT_TRUE(window.allowLinkPreview);
    EXPECT_TRUE(window.shadow);
    EXPECT_FALSE(window.fullscreen || window.transparent || window.maximized || window.alwaysOnTop ||
                 window.alwaysOnBottom || window.skipTaskbar || window.incognito || window.zoomHotkeysEnabled ||
                 window.javascriptDisabled || window.useHttpsScheme);
    EXPECT_EQ(window.titleBarStyle, TitleBarStyle::Visible);
    EXPECT_EQ(window.scrollBarStyle, ScrollBarStyle::Default);
    EXPECT_FALSE(window.devtools);
}

TEST_F(AppContextTest, TrayDefinitionNamesNoIdAndNoMenuBehaviourOfItsOwn) {
    const TrayIconDefinition& tray = *context().config.trayIcon;
    EXPECT_FALSE(tray.id);
    // The definition sets no id, and the tray's bus Id seen in the tray tests is this default,
    // "main".
    EXPECT_EQ(kDefaultTrayId, "main");
    EXPECT_EQ(tray.trayIconPath, "icons/icon.png");
    EXPECT_FALSE(tray.iconAsTemplate);
    EXPECT_TRUE(tray.menuOnLeftClick);
    EXPECT_TRUE(tray.showMenuOnLeftClick);
    EXPECT_FALSE(tray.title);
}

TEST_F(AppContextTest, BuildAndBundleSettings) {
    const auto& c = context().config;
    EXPECT_EQ(c.build.frontendDir, "../www");
    EXPECT_FALSE(c.build.beforeDevCommand || c.build.beforeBuildCommand || c.build.beforeBundleCommand);
    // The list is compared in order, not as a set.
    EXPECT_EQ(c.bundle.bundleIcons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                              "icons/128x128@2x.png", "icons/icon.icns",
                                                              "icons/icon.ico"}));
    EXPECT_EQ(c.bundle.minimumMacosVersion, "10.13");
    EXPECT_EQ(c.bundle.minimumIosVersion, "14.0");
    EXPECT_EQ(c.bundle.linuxPackageRelease, "1");
    EXPECT_EQ(c.bundle.diskImageWindowWidth, 660);
    EXPECT_EQ(c.bundle.diskImageWindowHeight, 400);
    EXPECT_EQ(c.bundle.diskImageAppPosition.x, 180);
    EXPECT_EQ(c.bundle.diskImageApplicationsLinkPosition.x, 480);
    EXPECT_TRUE(c.bundle.fileAssociations.empty() && c.bundle.resources.empty() && c.bundle.externalBinaries.empty());
    EXPECT_TRUE(c.plugins.empty());
    EXPECT_FALSE(c.withGlobalPageApi);
    // Neither an app icon nor global page API scripts are part of this context.
    EXPECT_FALSE(context().appIcon);
    EXPECT_FALSE(context().globalApiScripts);
}

TEST_F(AppContextTest, TheContextCarriesTheStartPageStore) {
    ASSERT_TRUE(context().assets);
    // The store holds exactly one entry: the start page.
    ASSERT_EQ(context().assets->entries().size(), 1u);
    EXPECT_EQ(context().assets->entries()[0].path, "/index.html");
    EXPECT_FALSE(context().access.app_manifest_present);
}

// Every bundle icon in the list exists in the tree.
TEST(BundleIcons, AllListedFilesExist) {
    // icon.png is the tray icon path and is checked alongside the five bundle icons.
    for (const char* name : {"32x32.png", "128x128.png", "128x128@2x.png", "icon.icns", "icon.ico", "icon.png"}) {
        const std::string path = std::string(CORVANE_SOURCE_DIR) + "/icons/" + name;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}

}  // namespace
}  // namespace corvane::config
