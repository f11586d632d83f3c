// What the desktop sees of the running application's windows and folders:
// every window carries the context's default window image as its icon
// (_NET_WM_ICON) and the class the desktop entry names (WM_CLASS); the web
// view keeps its data and cache in the folders the path group names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/browser/harness.hpp"
#include "shell/api/builder.hpp"
#include "shell/platform/gtk/native_access.hpp"

namespace corvane::shell::testing {
namespace {

constexpr char kStartPage[] = "corvane://localhost/index.html";

// A property of the window's X window, as 32-bit items.
std::vector<unsigned long> cardinals(Window& window, const char* name) {
    GtkWindow* gtk_window = gtk::gtk_window_of(window);
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk_window));
    if (!gdk_window) return {};
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk_window));
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, GDK_WINDOW_XID(gdk_window), XInternAtom(display, name, False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data);
    std::vector<unsigned long> items;
    // Format 32 comes back as an array of long, whatever their width; only
    // the low 32 bits are the item.
    if (status == Success && type == XA_CARDINAL && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) items.push_back(values[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return items;
}

std::vector<std::string> wm_class(Window& window) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk::gtk_window_of(window)));
    XClassHint hint{};
    std::vector<std::string> names;
    if (gdk_window && XGetClassHint(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk_window)),
                                    GDK_WINDOW_XID(gdk_window), &hint)) {
        names = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

// The image as _NET_WM_ICON holds it: width, height, then ARGB per pixel.
std::vector<unsigned long> as_net_wm_icon(const config::RgbaImage& image) {
    std::vector<unsigned long> items = {image.width, image.height};
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const auto* p = &image.pixels[i];
        items.push_back((static_cast<unsigned long>(p[3]) << 24) | (static_cast<unsigned long>(p[0]) << 16) |
                        (static_cast<unsigned long>(p[1]) << 8) | p[2]);
    }
    return items;
}

TEST(PackagingWindows, EveryWindowCarriesTheDefaultWindowImageAndTheEntrysClass) {
    config::AppContext context = test_context();
    const std::string identifier = context.config.bundleIdentifier;
    ASSERT_TRUE(context.defaultWindowImage);
    const config::RgbaImage image = *context.defaultWindowImage;
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    config::WindowDefinition second;
    second.label = "second";
    context.config.windows.push_back(second);

    run_app(Builder::make_default(), std::move(context), [&](Session& s) {
        const auto expected = as_net_wm_icon(image);
        for (const char* label : {"main", "second"}) {
            SCOPED_TRACE(label);
            Window* window = s.app().window(label);
            ASSERT_NE(window, nullptr);
            std::vector<unsigned long> icon;
            EXPECT_TRUE(s.spin_until([&] { return !(icon = cardinals(*window, "_NET_WM_ICON")).empty(); }, 5));
            ASSERT_GE(icon.size(), 2u);
            EXPECT_EQ(icon[0], 32u);
            EXPECT_EQ(icon[1], 32u);
            EXPECT_EQ(icon, expected);
            const auto names = wm_class(*window);
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[1], identifier);
        }
        s.app().exit(0);
    });
}

TEST(PackagingWebData, DataAndCacheFoldersAreTheApplicationsFoldersOfThePathGroup) {
    config::AppContext context = test_context();  // moves XDG_DATA_HOME and XDG_CACHE_HOME aside
    const std::string identifier = context.config.bundleIdentifier;
    const std::filesystem::path data = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / identifier;
    const std::filesystem::path cache = std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / identifier;

    run_app(Builder::make_default(), std::move(context), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        const auto answers = s.call(kSettleScript + R"(
          localStorage.setItem('till', 'open');
          const data = await settle(window.__corvane.invoke('plugin:path|resolve_directory', {directory: 'appData'}));
          const cache = await settle(window.__corvane.invoke('plugin:path|resolve_directory', {directory: 'appCache'}));
          return data + '\n' + cache;)");
        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, "resolved:\"" + data.string() + "\"\nresolved:\"" + cache.string() + "\"");
        // WebKit's own stores appear inside them once a page has run.
        EXPECT_TRUE(s.spin_until([&] {
            return std::filesystem::exists(data / "storage") && std::filesystem::exists(cache / "WebKitCache");
        }, 10)) << data << " " << cache;
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
