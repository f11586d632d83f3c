// The application's tray icon as a desktop's tray host meets it on the
// session bus: a fake watcher stands in for the desktop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/gtk/native_access.hpp"
#include "shell/sni/item_protocol.hpp"
#include "tests/sni/bus_test_support.hpp"
#include "tests/sni/fake_watcher.hpp"

namespace corvane::shell::testing {
namespace {

namespace host = sni::testing;

// Every shell on this bus registers its item with our watcher; ours carries
// this process's id in its name.
std::optional<std::string> own_item(const host::FakeWatcher& watcher) {
    const std::string prefix = std::string(sni::protocol::kItemNamePrefix) + "-" + std::to_string(getpid()) + "-";
    for (const auto& registration : watcher.registrations())
        if (registration.service.starts_with(prefix)) return registration.service;
    return std::nullopt;
}

std::string text_property(GDBusConnection* bus, const std::string& item, const char* property) {
    const auto value = host::get_item_property(bus, item, property);
    if (!value) return "<" + value.error() + ">";
    return g_variant_get_string(value->get(), nullptr);
}

std::string tooltip_title(GDBusConnection* bus, const std::string& item) {
    const auto value = host::get_item_property(bus, item, "ToolTip");
    if (!value) return "<" + value.error() + ">";
    const gchar* title = nullptr;
    g_variant_get(value->get(), "(&s@a(iiay)&ss)", nullptr, nullptr, &title, nullptr);
    return title;
}

TEST(Tray, TheItemRegistersWithTheProductNameAndActivationBringsTheHiddenWindowBack) {
    auto watcher = host::FakeWatcher::start();
    ASSERT_TRUE(watcher) << watcher.error();
    auto tray_host = host::open_session_connection();
    ASSERT_TRUE(tray_host) << tray_host.error();
    GDBusConnection* bus = tray_host->get();

    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.spin_until([&] { return own_item(**watcher).has_value(); }, 5));
        const std::string item = *own_item(**watcher);
        EXPECT_EQ(text_property(bus, item, "Id"), "main");
        EXPECT_EQ(tooltip_title(bus, item), "Corvane POS");
        EXPECT_EQ(text_property(bus, item, "Title"), "");
        ASSERT_NE(s.app().tray_by_id("main"), nullptr);

        gtk_window_close(gtk::gtk_window_of(s.main()));
        ASSERT_TRUE(s.spin_until([&] { return !s.main().is_visible(); }, 5));
        const auto activated = host::call(bus, item, sni::protocol::kItemPath, sni::protocol::kItemInterface,
                                          "Activate", g_variant_new("(ii)", 0, 0));
        ASSERT_TRUE(activated) << activated.error();
        EXPECT_TRUE(s.spin_until([&] { return s.main().is_visible(); }, 5));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace corvane::shell::testing
