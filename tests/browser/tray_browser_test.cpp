// The application's tray icon as a desktop's tray host meets it on the
// session bus: a fake watcher stands in for the desktop.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "shell/platform/sni/item_protocol.hpp"
#include "tests/sni/bus_test_support.hpp"
#include "tests/sni/fake_watcher.hpp"

namespace corvane::shell::testing {
namespace {

namespace host = sni::testing;

// Every shell on this bus registers its items with our watcher; ours carry
// this process's id in their names.
std::vector<std::string> own_items(const host::FakeWatcher& watcher) {
    // Item names are the protocol prefix, this process's id and a further part, joined by '-', so
    // items of other shells on the same bus are skipped; the trailing '-' stops pid 12 from
    // matching an item of pid 123.
    const std::string prefix = std::string(sni::protocol::kItemNamePrefix) + "-" + std::to_string(getpid()) + "-";
    std::vector<std::string> items;
    for (const auto& registration : watcher.registrations())
        if (registration.service.starts_with(prefix)) items.push_back(registration.service);
    return items;
}

std::optional<std::string> own_item(const host::FakeWatcher& watcher) {
    const auto items = own_items(watcher);
    // An empty list gives nullopt, so spin_until can poll until the first item registers.
    return items.empty() ? std::nullopt : std::optional<std::string>(items.front());
}

std::string text_property(GDBusConnection* bus, const std::string& item, const char* property) {
    const auto value = host::get_item_property(bus, item, property);
    // A bus error comes back as "<error>" text, so EXPECT_EQ prints the reason in its failure
    // message instead of ending the test.
    if (!value) return "<" + value.error() + ">";
    // The string is borrowed from the variant and copied into the returned std::string while value
    // is still alive.
    return g_variant_get_string(value->get(), nullptr);
}

std::string tooltip_title(GDBusConnection* bus, const std::string& item) {
    const auto value = host::get_item_property(bus, item, "ToolTip");
    if (!value) return "<" + value.error() + ">";
    const gchar* title = nullptr;
    // The ToolTip holds a string, an array of (iiay) pixmaps, a title string and one more string;
    // passing nullptr skips a field, so only the third one, the title, is read, borrowed with &s
    // and copied on return.
    g_variant_get(value->get(), "(&s@a(iiay)&ss)", nullptr, nullptr, &title, nullptr);
    return title;
}

// A tray host for each test: the fake watcher our items register with, and a
// bus connection of its own to read them as a panel would.
class Tray : public ::testing::Test {
protected:
    // Any ASSERT failing here ends the test before its body runs.
    void SetUp() override {
        // The watcher is started before the test's app runs, so the app's tray items find it when
        // they register.
        auto started = host::FakeWatcher::start();
        ASSERT_TRUE(started) << started.error();
        watcher_ = std::move(*started);
        auto connection = host::open_session_connection();
        ASSERT_TRUE(connection) << connection.error();
        tray_host_ = std::move(*connection);
        bus = tray_host_.get();
    }

    std::unique_ptr<host::FakeWatcher> watcher_;
    glib::GObjectPtr<GDBusConnection> tray_host_;
    // Borrowed from tray_host_, so it is valid only while the fixture lives.
    GDBusConnection* bus = nullptr;
};

TEST_F(Tray, TheItemRegistersWithTheProductNameAndActivationBringsTheHiddenWindowBack) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        // Registration is asynchronous; waits up to 5 for it.
        ASSERT_TRUE(s.spin_until([&] { return own_item(*watcher_).has_value(); }, 5));
        const std::string item = *own_item(*watcher_);
        // The configured tray names no id of its own, and its bus Id is "main".
        EXPECT_EQ(text_property(bus, item, "Id"), "main");
        EXPECT_EQ(tooltip_title(bus, item), "Corvane POS");
        // The configured tray sets no title, so the property reads empty.
        EXPECT_EQ(text_property(bus, item, "Title"), "");
        ASSERT_NE(s.app().tray_by_id("main"), nullptr);

        // Closing through GTK passes through the probe's close hook, which hides the window
        // instead of closing it, so the window can still be activated.
        gtk_window_close(gtk::gtk_window_of(s.main()));
        ASSERT_TRUE(s.spin_until([&] { return !s.main().is_visible(); }, 5));
        // Activate with coordinates (0, 0), as a panel sends it on a click.
        const auto activated = host::call(bus, item, sni::protocol::kItemPath, sni::protocol::kItemInterface,
                                          "Activate", g_variant_new("(ii)", 0, 0));
        ASSERT_TRUE(activated) << activated.error();
        EXPECT_TRUE(s.spin_until([&] { return s.main().is_visible(); }, 5));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

TEST_F(Tray, ThePageChangesCreatesAndRemovesItemsOnTheBus) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_TRUE(s.spin_until([&] { return own_item(*watcher_).has_value(); }, 5));
        const std::string main_item = *own_item(*watcher_);
        const auto invoke = [&](const std::string& command, const std::string& args_js) {
            // value_or turns a missing answer into text, so a failure shows as a readable
            // mismatch.
            return s.call(invoke_script("plugin:tray|" + command, args_js)).value_or("<no answer>");
        };

        // The page's call changes the bus property that tooltip_title reads.
        EXPECT_EQ(invoke("set_tooltip", "{id: 'main', tooltip: 'Till 2'}"), "resolved:null");
        EXPECT_EQ(tooltip_title(bus, main_item), "Till 2");

        EXPECT_EQ(invoke("new", "{id: 'second', tooltip: 'Second till', title: 'Two'}"), "resolved:\"second\"");
        // Waits until the new item has registered beside the main one.
        ASSERT_TRUE(s.spin_until([&] { return own_items(*watcher_).size() == 2; }, 5));
        const std::string second_item = own_items(*watcher_).back();
        EXPECT_NE(second_item, main_item);
        EXPECT_EQ(text_property(bus, second_item, "Id"), "second");
        EXPECT_EQ(text_property(bus, second_item, "Title"), "Two");
        EXPECT_EQ(tooltip_title(bus, second_item), "Second till");
        EXPECT_EQ(invoke("get_by_id", "{id: 'second'}"), "resolved:\"second\"");

        EXPECT_EQ(invoke("remove_by_id", "{id: 'second'}"), "resolved:null");
        // After removal, get_by_id resolves to null rather than rejecting.
        EXPECT_EQ(invoke("get_by_id", "{id: 'second'}"), "resolved:null");
        // The item's name leaves the bus with it, so a host can no longer reach it.
        EXPECT_TRUE(s.spin_until([&] { return !host::get_item_property(bus, second_item, "Id"); }, 5));
        // Removing the second item leaves the main item's tooltip unchanged.
        EXPECT_EQ(tooltip_title(bus, main_item), "Till 2");
        // Later calls that name the removed id are rejected with this message.
        EXPECT_EQ(invoke("set_title", "{id: 'second', title: 'gone'}"), "rejected:no tray icon with id second");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

// A second start hands its start over to the running copy and ends: it must
// never put an icon of its own on the desktop, not even for a moment.
TEST_F(Tray, ASecondStartShowsNoIconOfItsOwn) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.spin_until([&] { return own_item(*watcher_).has_value(); }, 5));
        std::vector<std::string> appeared;  // every item name that got an owner
        // Watches the bus daemon's NameOwnerChanged signal from the tray host's connection, with
        // no arg0 filter, so every name change arrives.
        const guint subscription = g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus", nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer names) {
                const gchar* name = nullptr;
                const gchar* new_owner = nullptr;
                // The arguments are name, old owner and new owner; &s borrows each into the
                // signal's variant, so the name is copied into the vector before the callback
                // returns.
                g_variant_get(parameters, "(&s&s&s)", &name, nullptr, &new_owner);
                // An empty new owner means the name was released, so only names that were taken by
                // an item are recorded.
                if (*new_owner && std::string_view(name).starts_with(sni::protocol::kItemNamePrefix))
                    static_cast<std::vector<std::string>*>(names)->push_back(name);
            },
            &appeared, nullptr);

        const std::string id = unique_app_id();
        // The id is the only argument the second-start program accepts; the list must end with
        // nullptr.
        gchar* argv[] = {const_cast<gchar*>(CORVANE_SECOND_START), const_cast<gchar*>(id.c_str()), nullptr};
        GPid child = 0;
        GError* error = nullptr;
        // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for g_child_watch_add to reap and report.
        ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, &error))
            << (error ? error->message : "");
        std::optional<int> status;
        // Stores the raw wait status and releases the pid once the child has ended.
        g_child_watch_add(child, [](GPid pid, gint wait_status, gpointer result) {
            *static_cast<std::optional<int>*>(result) = wait_status;
            g_spawn_close_pid(pid);
        }, &status);
        EXPECT_TRUE(s.spin_until([&] { return status.has_value(); }, 20));
        // If the child has not ended within 20, it is killed and given up to 10 more so the watch
        // can fire while status still exists.
        if (!status) {
            kill(child, SIGKILL);
            s.spin_until([&] { return status.has_value(); }, 10);
        }
        // A call answered by the bus comes after every signal it sent before.
        EXPECT_TRUE(host::call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                               nullptr));
        // A short spin lets signal callbacks that are already queued run before the subscription
        // ends.
        s.spin_until([] { return false; }, 0.3);
        g_dbus_connection_signal_unsubscribe(bus, subscription);

        // The spawned program runs as the child itself, so any item of its own would carry the
        // child's pid in this prefix.
        const std::string second = std::string(sni::protocol::kItemNamePrefix) + "-" + std::to_string(child) + "-";
        for (const std::string& name : appeared) EXPECT_FALSE(name.starts_with(second)) << name;
        // Only the main item of this process is registered with the watcher.
        EXPECT_EQ(own_items(*watcher_).size(), 1u);
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

// The labels of the top level of a tray menu, as GetLayout gives them.
std::vector<std::string> layout_labels(GDBusConnection* bus, const std::string& item, std::vector<int>* ids = nullptr) {
    // GetLayout with parent 0, depth -1 and an empty property list asks for the whole tree with
    // every property.
    const auto reply = host::call(bus, item, sni::protocol::kMenuPath, sni::protocol::kMenuInterface, "GetLayout",
                                  g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    if (!reply) return {"<" + reply.error() + ">"};
    // The reply is (revision, layout); child 1 is the root entry, whose child 2 is the array of
    // boxed child entries.
    auto root = glib::VariantPtr::adopt(g_variant_get_child_value(reply->get(), 1));
    auto children = glib::VariantPtr::adopt(g_variant_get_child_value(root.get(), 2));
    std::vector<std::string> labels;
    for (gsize i = 0; i < g_variant_n_children(children.get()); ++i) {
        auto boxed = glib::VariantPtr::adopt(g_variant_get_child_value(children.get(), i));
        // Each child is a variant wrapping (id, properties, children); 0 is the id and 1 the
        // property dictionary.
        auto child = glib::VariantPtr::adopt(g_variant_get_variant(boxed.get()));
        gint32 id = 0;
        g_variant_get_child(child.get(), 0, "i", &id);
        if (ids) ids->push_back(id);
        auto properties = glib::VariantPtr::adopt(g_variant_get_child_value(child.get(), 1));
        const gchar* label = nullptr;
        // An entry with no label property is reported as "<separator>", which is how the separator
        // item shows up.
        labels.push_back(g_variant_lookup(properties.get(), "label", "&s", &label) ? label : "<separator>");
    }
    return labels;
}

// Reads the object path the item gives as its menu; errors come back as "<error>" text.
std::string menu_path(GDBusConnection* bus, const std::string& item) {
    const auto value = host::get_item_property(bus, item, "Menu");
    if (!value) return "<" + value.error() + ">";
    return g_variant_get_string(value->get(), nullptr);
}

TEST_F(Tray, APageMenuIsReadableOverTheBusFollowsChangesAndReportsClicks) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_TRUE(s.spin_until([&] { return own_item(*watcher_).has_value(); }, 5));
        const std::string item = *own_item(*watcher_);
        // Before a menu is set, the item points at the no-menu path.
        EXPECT_EQ(menu_path(bus, item), sni::protocol::kNoMenuPath);
        // The script records clicks, builds two items and a separator into a menu, keeps the rids
        // on window.__tray for later calls, and returns the settled set_menu result.
        ASSERT_EQ(s.call(kSettleScript + R"(
          const invoke = window.__corvane.invoke;
          window.__clicks = [];
          await window.__corvane_events.listen('menu:click', (e) => window.__clicks.push(e.payload.id));
          const show = await invoke('plugin:menu|new', {kind: 'normal', id: 'show', text: 'Show till'});
          const line = await invoke('plugin:menu|new', {kind: 'separator'});
          const quit = await invoke('plugin:menu|new', {kind: 'predefined', item: 'quit', text: 'Quit'});
          const menu = await invoke('plugin:menu|new', {kind: 'menu', items: [show.rid, line.rid, quit.rid]});
          window.__tray = {show: show.rid, menu: menu.rid};
          return settle(invoke('plugin:tray|set_menu', {id: 'main', menu: menu.rid}));
        )").value_or("<no answer>"), "resolved:null");

        EXPECT_EQ(menu_path(bus, item), sni::protocol::kMenuPath);
        std::vector<int> ids;
        // The bus ids are collected so that the Event call below can target the first entry.
        EXPECT_EQ(layout_labels(bus, item, &ids), (std::vector<std::string>{"Show till", "<separator>", "Quit"}));
        ASSERT_EQ(ids.size(), 3u);

        EXPECT_EQ(s.call(invoke_script("plugin:menu|set_text", "{rid: window.__tray.show, text: 'Show the till'}")),
                  "resolved:null");
        // A text change on the menu item shows in a fresh GetLayout without setting the menu
        // again.
        EXPECT_EQ(layout_labels(bus, item).front(), "Show the till");

        // Sends a dbusmenu Event for the first entry: "clicked" with int32 0 as data and timestamp
        // 0.
        const auto clicked = host::call(bus, item, sni::protocol::kMenuPath, sni::protocol::kMenuInterface, "Event",
                                        g_variant_new("(isvu)", ids[0], "clicked", g_variant_new_int32(0), 0u));
        ASSERT_TRUE(clicked) << clicked.error();
        // The click reaches the page asynchronously and carries the item's own id "show", not its
        // bus id.
        EXPECT_TRUE(s.spin_until([&] {
            return s.call("return JSON.stringify(window.__clicks);").value_or("") == R"(["show"])";
        }, 5));

        EXPECT_EQ(s.call(invoke_script("plugin:tray|set_menu", "{id: 'main', menu: null}")), "resolved:null");
        // With the menu removed, the Menu property returns to the no-menu path and GetLayout on
        // the menu path fails.
        EXPECT_EQ(menu_path(bus, item), sni::protocol::kNoMenuPath);
        EXPECT_FALSE(host::call(bus, item, sni::protocol::kMenuPath, sni::protocol::kMenuInterface, "GetLayout",
                                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0))));

        // An icon made with its menu gets it once the icon is on the desktop.
        EXPECT_EQ(s.call(invoke_script("plugin:tray|new", "{id: 'with-menu', menu: window.__tray.menu}")),
                  "resolved:\"with-menu\"");
        // The new icon registers asynchronously as a second item of this process.
        ASSERT_TRUE(s.spin_until([&] { return own_items(*watcher_).size() == 2; }, 5));
        const std::string with_menu = own_items(*watcher_).back();
        EXPECT_EQ(menu_path(bus, with_menu), sni::protocol::kMenuPath);
        // The menu shared with the first icon shows the text that was changed earlier.
        EXPECT_EQ(layout_labels(bus, with_menu), (std::vector<std::string>{"Show the till", "<separator>", "Quit"}));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace corvane::shell::testing
