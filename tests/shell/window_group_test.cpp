// The window and web-view groups over fake windows: which window state each
// command reads, the JSON shapes, and the errors.
#include <gtest/gtest.h>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// Monitor whose work area is its bounds less 40 px of height at the same origin, so a 2560x1440
// screen reports a 2560x1400 work area.
Monitor monitor(std::optional<std::string> name, PhysicalRect bounds, double scale) {
    PhysicalRect work = bounds;
    work.size.height -= 40;
    return Monitor{std::move(name), bounds, scale, work};
}

// Member pointers let one loop check all twelve state commands, each with true and then false.
TEST(WindowGroup, EachStateCommandReadsItsOwnFlag) {
    using Flag = bool testing::FakeWindow::*;
    const struct {
        std::string_view command;
        Flag flag;
    } table[] = {
        {"is_minimized", &testing::FakeWindow::minimized},   {"is_fullscreen", &testing::FakeWindow::fullscreen},
        {"is_focused", &testing::FakeWindow::focused},       {"is_always_on_top", &testing::FakeWindow::on_top},
        {"is_decorated", &testing::FakeWindow::decorated},   {"is_resizable", &testing::FakeWindow::resizable},
        {"is_maximizable", &testing::FakeWindow::maximizable}, {"is_minimizable", &testing::FakeWindow::minimizable},
        {"is_closable", &testing::FakeWindow::closable},     {"is_enabled", &testing::FakeWindow::enabled},
        {"is_visible", &testing::FakeWindow::visible},       {"is_maximized", &testing::FakeWindow::maximized},
    };
    testing::FakeApp app;
    auto& main = app.add_window("main");
    auto group = make_window_group();
    for (const auto& row : table) {
        for (bool value : {true, false}) {
            // Every other flag holds the opposite, so a command reading the wrong one shows.
            for (const auto& other : table) main.*other.flag = !value;
            main.*row.flag = value;
            // No label is given, so each command reads main.
            const auto outcome = call_group(*group, app, row.command);
            ASSERT_TRUE(outcome.known && outcome.ok()) << row.command << ": " << outcome.error();
            EXPECT_EQ(outcome.value(), value) << row.command;
        }
    }
}

// The other window's frame gives its outer position and size, and content_origin its inner
// position; the label argument picks it over main.
TEST(WindowGroup, PositionsSizesAndThemeOfTheNamedWindow) {
    testing::FakeApp app;
    app.add_window("main");
    auto& other = app.add_window("other");
    other.frame = {{-10, 20}, {1300, 840}};
    other.content_origin = {-10, 58};
    other.window_theme = Theme::Dark;
    auto group = make_window_group();
    const struct {
        std::string_view command;
        Json expected;
    } table[] = {
        {"outer_position", {{"x", -10}, {"y", 20}}},
        {"outer_size", {{"width", 1300}, {"height", 840}}},
        {"inner_position", {{"x", -10}, {"y", 58}}},
        {"theme", "dark"},
    };
    for (const auto& row : table) {
        const auto named = call_group(*group, app, row.command, {{"label", "other"}});
        ASSERT_TRUE(named.ok()) << row.command << ": " << named.error();
        EXPECT_EQ(named.value(), row.expected) << row.command;
    }
    // Without a label the call reads main, whose theme was not set and answers light.
    EXPECT_EQ(call_group(*group, app, "theme").value(), "light");

    // Once other is hidden, the geometry commands still belong to the group but answer with a
    // failure.
    other.shown = false;
    for (std::string_view command : {"outer_position", "outer_size", "inner_position"}) {
        const auto outcome = call_group(*group, app, command, {{"label", "other"}});
        EXPECT_TRUE(outcome.known && outcome.answer && !outcome.answer->ok) << command;
    }
}

// A nameless monitor gives a null name, the scale comes out as a double, and workArea follows the
// helper above.
TEST(WindowGroup, MonitorsInTheirJsonShape) {
    testing::FakeApp app;
    auto& main = app.add_window("main");
    const Monitor left = monitor("Left", {{0, 0}, {1920, 1080}}, 1);
    const Monitor right = monitor(std::nullopt, {{1920, 0}, {2560, 1440}}, 2);
    main.screens = {left, right};
    main.current = right;
    auto group = make_window_group();

    const Json right_json = {
        {"name", nullptr},
        {"size", {{"width", 2560}, {"height", 1440}}},
        {"position", {{"x", 1920}, {"y", 0}}},
        {"scaleFactor", 2.0},
        {"workArea", {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 2560}, {"height", 1400}}}}},
    };
    // Monitors come back in the order of screens.
    const auto all = call_group(*group, app, "available_monitors");
    ASSERT_TRUE(all.ok()) << all.error();
    ASSERT_EQ(all.value().size(), 2u);
    EXPECT_EQ(all.value()[0]["name"], "Left");
    EXPECT_EQ(all.value()[1], right_json);
    // current_monitor reads main.current, which is set to the right screen.
    EXPECT_EQ(call_group(*group, app, "current_monitor").value(), right_json);
    // No primary monitor is a null answer, not an error.
    const auto primary = call_group(*group, app, "primary_monitor");
    ASSERT_TRUE(primary.ok());
    EXPECT_TRUE(primary.value().is_null());
}

// Bounds include their top-left edge and exclude the far edge: Left spans x 0 to 1919, Right 1920
// to 4479 (1920 + 2560). So (1919, 1080) is below Left and left of Right, and (4480, 0) lies past
// Right, both null.
TEST(WindowGroup, MonitorFromPointFindsTheMonitorHoldingIt) {
    testing::FakeApp app;
    auto& main = app.add_window("main");
    main.screens = {monitor("Left", {{0, 0}, {1920, 1080}}, 1), monitor("Right", {{1920, 0}, {2560, 1440}}, 2)};
    auto group = make_window_group();
    const struct {
        long x, y;
        Json name;
    } table[] = {
        {0, 0, "Left"}, {1919, 1079, "Left"}, {1920, 0, "Right"}, {4479, 1439, "Right"},
        {1919, 1080, nullptr}, {4480, 0, nullptr}, {-1, 5, nullptr},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*group, app, "monitor_from_point", {{"x", row.x}, {"y", row.y}});
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        const Json found = outcome.value();
        // A miss is a null answer; a hit is compared by its name.
        EXPECT_EQ(found.is_null() ? Json(nullptr) : found["name"], row.name) << row.x << "," << row.y;
    }
    // Each bad case lacks a coordinate or gives one that is not an integer.
    for (const Json& bad : {Json::object(), Json{{"x", 1}}, Json{{"x", 1.5}, {"y", 2}}, Json{{"x", "1"}, {"y", 2}}}) {
        const auto outcome = call_group(*group, app, "monitor_from_point", bad);
        EXPECT_FALSE(outcome.ok()) << bad;
        EXPECT_NE(outcome.error().find("invalid argument"), std::string::npos) << outcome.error();
    }
}

TEST(WindowGroup, CursorAndAllWindows) {
    testing::FakeApp app;
    // The cursor position is read from main; negative coordinates pass through.
    app.add_window("main").cursor = {640, -3};
    app.add_window("aux");
    auto group = make_window_group();
    EXPECT_EQ(call_group(*group, app, "cursor_position").value(), Json({{"x", 640}, {"y", -3}}));
    // The window labels come back as aux then main, though main was added first.
    EXPECT_EQ(call_group(*group, app, "get_all_windows").value(), Json({"aux", "main"}));
}

// Each web view is listed with a window label equal to its own. Position comes from the window's
// web_view_offset and size from its size.
TEST(WebviewGroup, ListsWebViewsAndReadsTheRequestingOneOrTheNamedOne) {
    testing::FakeApp app;
    auto& main = app.add_window("main");
    main.size = {1024, 700};
    main.web_view_offset = {0, 32};
    auto& aux = app.add_window("aux");
    aux.size = {300, 200};
    auto group = make_webview_group();

    EXPECT_EQ(call_group(*group, app, "get_all_webviews").value(),
              Json::parse(R"([{"label":"aux","windowLabel":"aux"},{"label":"main","windowLabel":"main"}])"));
    EXPECT_EQ(call_group(*group, app, "webview_position").value(), Json({{"x", 0}, {"y", 32}}));
    EXPECT_EQ(call_group(*group, app, "webview_size").value(), Json({{"width", 1024}, {"height", 700}}));
    EXPECT_EQ(call_group(*group, app, "webview_size", {{"label", "aux"}}).value(),
              Json({{"width", 300}, {"height", 200}}));
    // An unknown label fails with a message naming it.
    EXPECT_EQ(call_group(*group, app, "webview_size", {{"label", "gone"}}).error(), "web view not found: gone");
}

// These commands are not served at all: known is false and there is no answer, so the router sees
// them as unhandled.
TEST(WebviewGroup, ServesNeitherTheDeveloperToolsNorTheUngrantedCommands) {
    testing::FakeApp app;
    app.add_window("main");
    auto group = make_webview_group();
    for (std::string_view command : {"internal_toggle_devtools", "print", "set_webview_size", "webview_close"}) {
        const auto outcome = call_group(*group, app, command);
        EXPECT_FALSE(outcome.known) << command;
        EXPECT_FALSE(outcome.answer) << command;
    }
}

}  // namespace
}  // namespace corvane::shell
