// The built-in groups with the real window and web view: what the page reads
// of windows, monitors and web views agrees with GDK, and events go from one
// page listener to another.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "shell/api/responder.hpp"

namespace corvane::shell::testing {
namespace {


// Runs `body` with `invoke(cmd, args)` that settles as {ok, value}.
std::string page(const std::string& body) {
    // `args` defaults to an empty object, and errors become strings, so a refusal is reported
    // instead of thrown.
    return R"(
      const invoke = (cmd, args) => window.__corvane.invoke(cmd, args || {})
          .then((value) => ({ok: true, value}), (error) => ({ok: false, value: String(error)}));
    )" + body;
}

// Returns null JSON when the script failed, since call has already recorded that failure. After an
// EXPECT failure it still returns the value, which is the error text.
Json ask(Session& s, const std::string& command, const std::string& args_js = "{}") {
    const auto text = s.call(page("return JSON.stringify(await invoke('" + command + "', " + args_js + "));"));
    if (!text) return Json();
    const Json outcome = Json::parse(*text);
    EXPECT_TRUE(outcome["ok"].get<bool>()) << command << ": " << outcome["value"];
    return outcome["value"];
}

TEST(WindowGroupInBrowser, PositionsAndSizesAgreeWithTheRealWindow) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        GtkWindow* window = gtk::gtk_window_of(s.main());
        ASSERT_NE(window, nullptr);
        GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
        int x = 0;
        int y = 0;
        // The window's position on the screen, the reference for the page's answers.
        gdk_window_get_origin(gdk_window, &x, &y);

        const Json outer = ask(s, "plugin:window|outer_position");
        EXPECT_EQ(outer, Json({{"x", x}, {"y", y}}));  // no window manager, so no frame
        const Json offset = ask(s, "plugin:webview|webview_position");
        const Json inner = ask(s, "plugin:window|inner_position");
        // The inner position is the window's origin plus the web view's offset within it.
        EXPECT_EQ(inner["x"], x + offset["x"].get<long>());
        EXPECT_EQ(inner["y"], y + offset["y"].get<long>());

        const Json inner_size = ask(s, "plugin:window|inner_size");
        const Json outer_size = ask(s, "plugin:window|outer_size");
        EXPECT_EQ(ask(s, "plugin:webview|webview_size"), inner_size);
        EXPECT_EQ(outer_size["width"], gdk_window_get_width(gdk_window));
        EXPECT_EQ(outer_size["height"], gdk_window_get_height(gdk_window));
        // The outer height exceeds the inner height exactly by the view's top offset, so nothing
        // else lies above the view.
        EXPECT_EQ(outer_size["height"].get<long>(), inner_size["height"].get<long>() + offset["y"].get<long>());

        EXPECT_EQ(ask(s, "plugin:window|get_all_windows"), Json({"main"}));
        EXPECT_EQ(ask(s, "plugin:webview|get_all_webviews"), Json::parse(R"([{"label":"main","windowLabel":"main"}])"));
        // Compared with GTK's own flag rather than a fixed value.
        EXPECT_EQ(ask(s, "plugin:window|is_resizable"), static_cast<bool>(gtk_window_get_resizable(window)));
        EXPECT_EQ(ask(s, "plugin:window|is_minimized"), false);
        s.app().exit(0);
    });
}

TEST(WindowGroupInBrowser, MonitorsAndTheCursorAsTheDisplayHasThem) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(gtk::gtk_window_of(s.main())));
        const Json monitors = ask(s, "plugin:window|available_monitors");
        // There is one entry per monitor GDK reports.
        ASSERT_EQ(monitors.size(), static_cast<std::size_t>(gdk_display_get_n_monitors(display)));
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, 0), &geometry);
        // The first monitor's size and position match GDK's geometry.
        EXPECT_EQ(monitors[0]["size"], Json({{"width", geometry.width}, {"height", geometry.height}}));
        EXPECT_EQ(monitors[0]["position"], Json({{"x", geometry.x}, {"y", geometry.y}}));

        const Json current = ask(s, "plugin:window|current_monitor");
        // The window is expected to lie on the first monitor.
        EXPECT_EQ(current, monitors[0]);
        const Json position = current["position"];
        // position.dump() is a JSON object, which is also valid as the JavaScript arguments.
        EXPECT_EQ(ask(s, "plugin:window|monitor_from_point", position.dump()), current);
        // A point on no monitor gives null.
        EXPECT_EQ(ask(s, "plugin:window|monitor_from_point", R"({x: -100000, y: -100000})"), nullptr);

        // Moving the pointer shows in the next answer.
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        for (const auto& [px, py] : {std::pair{37, 41}, std::pair{200, 120}}) {
            gdk_device_warp(pointer, gdk_display_get_default_screen(display), px, py);
            // Syncing makes the warp take effect before the page asks. Two points are used so that
            // a stale first answer fails on the second.
            gdk_display_sync(display);
            EXPECT_EQ(ask(s, "plugin:window|cursor_position"), Json({{"x", px}, {"y", py}}));
        }
        s.app().exit(0);
    });
}

TEST(WindowGroupInBrowser, ThemeFollowsTheGtkSettings) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(gtk::gtk_window_of(s.main())));
        // The answer follows a settings change at once, without a reload.
        g_object_set(settings, "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", TRUE, nullptr);
        EXPECT_EQ(ask(s, "plugin:window|theme"), "dark");
        g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
        EXPECT_EQ(ask(s, "plugin:window|theme"), "light");
        s.app().exit(0);
    });
}

TEST(WebviewGroupInBrowser, DeveloperToolsAndPrintingAreNotServed) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // The refusal names the command without its plugin prefix.
        EXPECT_EQ(s.call(page(R"(return JSON.stringify(await invoke('plugin:webview|internal_toggle_devtools'));)")),
                  R"({"ok":false,"value":"Command internal_toggle_devtools not found"})");
        // window.print in the page goes through the bridge as the webview group's print command,
        // which the access list refuses.
        EXPECT_EQ(s.call(R"(return await window.print().then(() => 'printed', (e) => String(e));)"),
                  "Command plugin:webview|print not allowed by ACL");
        s.app().exit(0);
    });
}

TEST(EventGroupInBrowser, AnEmittedEventReachesTheListenerUntilItUnlistens) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Each emit waits up to 3 s for its delivery. After unlisten, the test waits 200 ms for
        // any stray delivery.
        const auto result = s.call(R"(
          const events = window.__corvane_events;
          const seen = [];
          let arrived;
          const next = () => new Promise((resolve) => { arrived = resolve; });
          const id = await events.listen('order:paid', (e) => { seen.push(e); arrived(); });
          await events.listen('order:void', () => seen.push('wrong listener'));
          let waiting = next();
          await events.emit('order:paid', {text: "a'b</script>${x}"});
          await Promise.race([waiting, new Promise((r) => setTimeout(r, 3000))]);
          waiting = next();
          await events.emit_to('main', 'order:paid', 2);
          await Promise.race([waiting, new Promise((r) => setTimeout(r, 3000))]);
          await events.unlisten('order:paid', id);
          await events.emit('order:paid', 3);
          // An event after unlisten would arrive as quickly as the ones before.
          await new Promise((r) => setTimeout(r, 200));
          const bad = await events.emit('no spaces', 1).then(() => 'emitted', (e) => String(e));
          return JSON.stringify({id, seen, bad});
        )");
        ASSERT_TRUE(result);
        const Json outcome = Json::parse(*result);
        const Json id = outcome["id"];
        // There are exactly two records, each with event, listener id and payload. The third emit
        // and the order:void listener left nothing, and the payload's quote, </script> and ${x}
        // arrive unchanged.
        EXPECT_EQ(outcome["seen"], Json::array({
                                       {{"event", "order:paid"}, {"id", id}, {"payload", {{"text", "a'b</script>${x}"}}}},
                                       {{"event", "order:paid"}, {"id", id}, {"payload", 2}},
                                   }));
        // An invalid event name is refused, and the message mentions the event name.
        EXPECT_NE(outcome["bad"].get<std::string>().find("event name"), std::string::npos) << outcome["bad"];
        s.app().exit(0);
    });
}

// Stands in for the window group, which it shadows, and records what reaches it.
class RecordingWindowGroup final : public Plugin {
public:
    // A real window group is built only to read its command names. Each name is registered with a
    // handler that records the name and answers null. `seen` is captured by reference, so it must
    // outlive the app.
    explicit RecordingWindowGroup(std::vector<std::string>& seen) {
        // Every command the real group has, recorded instead of carried out.
        const auto real = make_window_group();
        // The name is copied into a std::string, so the recorded name does not depend on `real`,
        // which goes away when the constructor returns.
        for (const auto name : real->commands().names())
            commands_.on(std::string(name), [&seen, name = std::string(name)](Request&, AppHandle&) -> Expected<Json> {
                seen.push_back(name);
                return Json(nullptr);
            });
    }
    // Registering under the real group's name is what lets this group take its place.
    std::string_view name() const override { return "window"; }
    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_;
};

TEST(WindowGroupInBrowser, ADoubleClickOnADragRegionTogglesMaximizedAndAPressDragsNothing) {
    Probe probe;
    std::vector<std::string> commands;
    Builder builder = probe_builder(probe);
    // Added after probe_builder has set up its plugins.
    builder.plugin(std::make_unique<RecordingWindowGroup>(commands));
    run_app(std::move(builder), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_TRUE(s.call(R"(
          const bar = document.createElement('div');
          bar.setAttribute('data-corvane-drag-region', '');
          const button = bar.appendChild(document.createElement('button'));
          document.body.appendChild(bar);
          const press = (element, button, detail) => element.dispatchEvent(
              new MouseEvent('mousedown', {button, detail, bubbles: true}));
          press(bar, 0, 1);     // a drag: refused before any group sees it
          press(bar, 2, 2);     // not the primary button
          press(button, 0, 2);  // a child of the region
          press(bar, 0, 2);
          return 'pressed';
        )"));
        // The mousedown events are synthetic, and `detail` serves as the click count; only the
        // last press is a primary double click on the region itself.
        EXPECT_TRUE(s.spin_until([&] { return !commands.empty(); }, 5));
        // Requests are handled in order: anything the earlier presses sent would be here first.
        EXPECT_EQ(commands, std::vector<std::string>{"internal_toggle_maximize"});
        s.app().exit(0);
    });
}

TEST(ImageGroupInBrowser, APagesImagesGoWithThePage) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // A 1×1 image needs exactly four RGBA bytes.
        const Json rid = ask(s, "plugin:image|new", "{rgba: [1, 2, 3, 4], width: 1, height: 1}");
        EXPECT_EQ(ask(s, "plugin:image|rgba", "{rid: " + rid.dump() + "}"), Json({1, 2, 3, 4}));
        // Reloading ends the page that owned the image.
        ASSERT_TRUE(s.load(kStartPage));
        // The old id no longer names a resource.
        EXPECT_EQ(s.call(page("return JSON.stringify(await invoke('plugin:image|size', {rid: " + rid.dump() + "}));")),
                  R"({"ok":false,"value":"no resource with id )" + rid.dump() + R"("})");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
