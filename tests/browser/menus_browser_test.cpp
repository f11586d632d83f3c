// Menus built by the page through the real bridge, as the GTK window shows
// them, and the shell's default menu.
#include <gtest/gtest.h>

#include <string>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/api/native_window.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/native_access.hpp"

namespace corvane::shell::testing {
namespace {

// The page's side: a menu bar with File > Open and a Sound check item, and
// every click it hears kept in window.__clicks.
const std::string kBuildMenu = kSettleScript + R"(
  const invoke = window.__corvane.invoke;
  window.__clicks = [];
  await window.__corvane_events.listen('menu:click', (e) => window.__clicks.push(e.payload));
  const open = await invoke('plugin:menu|new', {kind: 'normal', id: 'open', text: 'Open', accelerator: 'Ctrl+O'});
  const sound = await invoke('plugin:menu|new', {kind: 'check', id: 'sound', text: 'Sound'});
  const file = await invoke('plugin:menu|new', {kind: 'submenu', id: 'file', text: 'File', items: [open.rid, sound.rid]});
  const bar = await invoke('plugin:menu|new', {kind: 'menu', id: 'bar', items: [file.rid]});
  window.__menu = {open: open.rid, sound: sound.rid, file: file.rid, bar: bar.rid};
  return 'built';
)";

// gtk_menu_item_get_label can return NULL for an item without a label; that case becomes an empty
// string.
std::string label_of(GtkWidget* item) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    return label ? label : "";
}

// Searches the direct children only. If several items share a label, the last one wins. Gives
// nullptr when none matches.
GtkWidget* child_labelled(GtkWidget* shell, const std::string& label) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* each = children; each; each = each->next)
        if (GTK_IS_MENU_ITEM(each->data) && label_of(GTK_WIDGET(each->data)) == label) found = GTK_WIDGET(each->data);
    g_list_free(children);
    return found;
}

// Walks window bar, then the File item, then its submenu, then the labelled item. A missing step
// anywhere gives nullptr, so the callers can ASSERT_NE.
GtkWidget* file_item(Window& main, const std::string& label) {
    GtkWidget* bar = gtk::menu_bar_of(main);
    GtkWidget* file = bar ? child_labelled(bar, "File") : nullptr;
    GtkWidget* submenu = file ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(file)) : nullptr;
    return submenu ? child_labelled(submenu, label) : nullptr;
}

// A call that throws or times out gives "<no answer>", which matches no expected text, so a
// failure shows it.
std::string invoke(Session& s, const std::string& command, const std::string& args_js) {
    return s.call(invoke_script(command, args_js)).value_or("<no answer>");
}

TEST(Menus, AWindowMenuShowsInTheWindowAndItsClicksReachThePage) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_EQ(s.call(kBuildMenu).value_or("<no answer>"), "built");
        auto& native = dynamic_cast<NativeWindow&>(s.main());
        // The page's top edge is read before the menu is set, so the wait below can see it move
        // down once the bar takes its space.
        const auto web_view_top = native.web_view_position().y;
        // settle answers "resolved:null" when a command resolves with no value.
        EXPECT_EQ(invoke(s, "plugin:menu|set_as_window_menu", "{rid: window.__menu.bar}"), "resolved:null");
        GtkWidget* open = file_item(s.main(), "Open");
        ASSERT_NE(open, nullptr);
        // The bar sits above the page, which keeps the rest of the window.
        ASSERT_TRUE(s.spin_until([&] { return native.web_view_position().y > web_view_top; }, 5));

        // Activating an item emits its activate signal as a click would. For the check item, GTK
        // also toggles it on, which is why its click carries checked true.
        gtk_menu_item_activate(GTK_MENU_ITEM(open));
        gtk_menu_item_activate(GTK_MENU_ITEM(file_item(s.main(), "Sound")));
        std::string clicks;
        // The clicks reach the page through the bridge some time later. Sound is activated second,
        // so its arrival means both have come.
        ASSERT_TRUE(s.spin_until([&] {
            clicks = s.call("return JSON.stringify(window.__clicks);").value_or("");
            return clicks.find("sound") != std::string::npos;
        }, 5)) << clicks;
        // Order and payloads: open with only its id, then sound with its new checked state.
        EXPECT_EQ(clicks, R"([{"id":"open"},{"checked":true,"id":"sound"}])");
        EXPECT_EQ(invoke(s, "plugin:menu|is_checked", "{rid: window.__menu.sound}"), "resolved:true");

        // A later change shows in the bar.
        EXPECT_EQ(invoke(s, "plugin:menu|set_text", "{rid: window.__menu.open, text: 'Open order'}"), "resolved:null");
        // The new label reaches the GTK bar some time later, so this polls until an item with that
        // label exists.
        EXPECT_TRUE(s.spin_until([&] { return file_item(s.main(), "Open order") != nullptr; }, 5));
        GtkWidget* sound = file_item(s.main(), "Sound");
        ASSERT_NE(sound, nullptr);
        // The Sound item looked up again after the change is still active.
        EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(sound)));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

TEST(Menus, APopupOpensWithoutHoldingUpTheLoopAndCloses) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_EQ(s.call(kBuildMenu).value_or("<no answer>"), "built");
        EXPECT_EQ(invoke(s, "plugin:menu|popup", "{rid: window.__menu.bar, at: {x: 20, y: 20}}"), "resolved:null");
        // GTK owns the returned list of menus attached to the web view. The first one is taken as
        // the popup just opened.
        GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(s.view()));
        ASSERT_NE(menus, nullptr);
        GtkWidget* popup = GTK_WIDGET(menus->data);
        // The popup is mapped some time after the command resolves, so this waits for it.
        EXPECT_TRUE(s.spin_until([&] { return gtk_widget_get_mapped(popup); }, 5));
        EXPECT_NE(child_labelled(popup, "File"), nullptr);
        // The page is answered while the menu is open.
        EXPECT_EQ(invoke(s, "plugin:menu|text", "{rid: window.__menu.open}"), "resolved:\"Open\"");
        gtk_menu_popdown(GTK_MENU(popup));
        EXPECT_TRUE(s.spin_until([&] { return !gtk_widget_get_mapped(popup); }, 5));
        // A plain item cannot be popped up; the command rejects it and names the item.
        EXPECT_EQ(invoke(s, "plugin:menu|popup", "{rid: window.__menu.open}"),
                  "rejected:menu item open is not a menu");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

TEST(Menus, TheMacApplicationMenusAreRefusedHereAndTheMenuStaysAsItWas) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_EQ(s.call(kBuildMenu).value_or("<no answer>"), "built");
        // Both macOS-only commands are rejected, and each message names its command.
        for (const char* command : {"set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"})
            EXPECT_EQ(invoke(s, std::string("plugin:menu|") + command, "{rid: window.__menu.file}"),
                      std::string("rejected:") + command + " is not supported on this platform");
        // The answer must start with a resolved, non-empty array, so the File submenu still lists
        // its items.
        EXPECT_EQ(invoke(s, "plugin:menu|items", "{rid: window.__menu.file}").find("resolved:[{"), 0u);
        // No menu was set as window menu, so the window has no bar.
        EXPECT_EQ(gtk::menu_bar_of(s.main()), nullptr);
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

// The action behind the item of the application's menu with this label.
std::string action_labelled(GMenuModel* model, const std::string& label) {
    // Depth first over the items and their submenu and section links. Returns the action of the
    // first item whose label matches, or an empty string when none does.
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        gchar* text = nullptr;
        gchar* action = nullptr;
        // With the "s" format a missing attribute leaves the pointer null, hence the null checks
        // below.
        g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &text);
        g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_ACTION, "s", &action);
        const auto owned_text = glib::CharsPtr::adopt(text);
        const auto owned_action = glib::CharsPtr::adopt(action);
        // The std::string is built from `action` before owned_action frees it on return.
        if (text && action && label == text) return action;
        for (const char* link : {G_MENU_LINK_SUBMENU, G_MENU_LINK_SECTION}) {
            // g_menu_model_get_item_link gives a new reference or NULL; adopt releases it when the
            // loop moves on.
            auto inner = glib::GObjectPtr<GMenuModel>::adopt(g_menu_model_get_item_link(model, i, link));
            if (!inner) continue;
            std::string found = action_labelled(inner.get(), label);
            if (!found.empty()) return found;
        }
    }
    return "";
}

TEST(Menus, QuitInTheDefaultApplicationMenuEndsTheLoopWithZero) {
    Probe probe;
    bool quit_offered = false;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        // The default menu is read from the GtkApplication behind the main window.
        GtkApplication* app = gtk_window_get_application(gtk::gtk_window_of(s.main()));
        GMenuModel* menu = gtk_application_get_menubar(app);
        ASSERT_NE(menu, nullptr);
        const std::string quit = action_labelled(menu, "Quit Corvane POS");
        // rfind with position 0 is a prefix test: the action must belong to the application's
        // "app." group.
        ASSERT_EQ(quit.rfind("app.", 0), 0u) << quit;
        // Ctrl+Q stays with it.
        gchar** accels = gtk_application_get_accels_for_action(app, quit.c_str());
        ASSERT_NE(accels, nullptr);
        EXPECT_STREQ(accels[0], "<Primary>q");
        g_strfreev(accels);
        // Set before the activation, because Quit ends the loop from inside that call.
        quit_offered = true;
        // As a desktop's panel would: activate the action. No exit() here:
        // only Quit can end the loop before the watchdog does.
        g_action_group_activate_action(G_ACTION_GROUP(app), quit.substr(4).c_str(), nullptr);
    });
    // The flag proves the scenario reached the activation rather than leaving early at an ASSERT.
    EXPECT_TRUE(quit_offered);
    EXPECT_EQ(code, 0);
}

TEST(Menus, ApplicationEventsReachThePagesThatRegisteredForThem) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // app:window-hidden registers without error. order:paid is rejected by register_listener,
        // and settle turns that rejection into the text compared below.
        ASSERT_EQ(s.call(kSettleScript + R"(
          window.__heard = [];
          await window.__corvane_events.listen_app('app:window-hidden', (e) => window.__heard.push(e.payload.window));
          return settle(window.__corvane_events.listen_app('order:paid', () => {}));
        )").value_or("<no answer>"),
                  "rejected:invalid argument `event` for command `plugin:app|register_listener`: not an application "
                  "event: order:paid");
        // After the close, the page must still answer calls, and it must have heard the main
        // window hidden.
        gtk_window_close(gtk::gtk_window_of(s.main()));
        EXPECT_TRUE(s.spin_until([&] {
            return s.call("return JSON.stringify(window.__heard);").value_or("") == R"(["main"])";
        }, 5));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace corvane::shell::testing
