/*
 * Tests the core command groups. It covers that make_core_groups holds each group under its exact
 * name, that forgetting a page drops only that page's listeners and images, and that the app and
 * window groups answer queries from the application context and the windows. FakeApp supplies the
 * context, windows, event bus and resources. call_group runs one command, optionally as a given
 * page, and reports whether the group knew the command and what it answered.
 */
#include "shell/groups/core_groups.hpp"

#include <gtest/gtest.h>

#include "config/access/shell_version_command.hpp"
#include "config/semver.hpp"
#include "fake_app.hpp"
#include "generated/shell/api/shell_version.hpp"
#include "group_call.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// Lookup is exact: "process" is not a core group, and "App" does not match "app".
TEST(CoreGroups, HoldsTheNineGroupsUnderTheirNames) {
    auto groups = make_core_groups();
    ASSERT_TRUE(groups) << groups.error();
    for (std::string_view name : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
        Plugin* group = groups->find(name);
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->name(), name);
    }
    EXPECT_EQ(groups->find("process"), nullptr);
    EXPECT_EQ(groups->find("App"), nullptr);
}

// Each page registers a "tick" listener and creates an image. After main is forgotten, an emit
// reaches only aux, and main's image id no longer resolves while aux's still does.
TEST(CoreGroups, ForgettingAPageDropsItsListenersAndImagesOnly) {
    auto groups = make_core_groups();
    ASSERT_TRUE(groups) << groups.error();
    testing::FakeApp app;
    app.windows.emplace("main", testing::FakeWindow("main"));
    app.windows.emplace("aux", testing::FakeWindow("aux"));
    Plugin& events = *groups->find("event");
    Plugin& images = *groups->find("image");
    // A 1×1 image needs one pixel of four RGBA values.
    const Json one_pixel = {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}};
    std::map<std::string, std::string> rids;
    for (const std::string label : {"main", "aux"}) {
        ASSERT_TRUE(call_group(events, app, "listen", {{"event", "tick"}, {"handler", 1}}, label).answer->ok);
        // The answer payload is the image id as JSON text. It is stored so it can be parsed back
        // into the later `size` request.
        rids[label] = call_group(images, app, "new", one_pixel, label).answer->payload;
    }

    // The page is forgotten both in the groups and in the application's state before anything is
    // checked.
    groups->forget_page("main");
    forget_page_state(app, "main");
    ASSERT_TRUE(call_group(events, app, "emit", {{"event", "tick"}}).answer->ok);
    EXPECT_TRUE(app.windows.at("main").events.empty());
    EXPECT_EQ(app.windows.at("aux").events.size(), 1u);
    EXPECT_FALSE(call_group(images, app, "size", {{"rid", Json::parse(rids["main"])}}, "main").answer->ok);
    EXPECT_TRUE(call_group(images, app, "size", {{"rid", Json::parse(rids["aux"])}}, "aux").answer->ok);
}

TEST(AppGroup, AnswersFromTheApplicationContext) {
    testing::FakeApp app;
    app.app_context.package.name = "Shop Till";
    // The fields {2, 5, 1, "beta.1", ""} must print as "2.5.1-beta.1"; the empty last field adds
    // nothing.
    app.app_context.package.version = config::SemanticVersion{2, 5, 1, "beta.1", ""};
    app.app_context.config.bundleIdentifier = "org.example.till";
    auto group = make_app_group();
    struct Case {
        std::string_view command;
        std::string payload;
    };
    // bundle_type answers JSON null because the context sets none.
    const Case cases[] = {
        {"name", R"("Shop Till")"},
        {"version", R"("2.5.1-beta.1")"},
        {"identifier", R"("org.example.till")"},
        {"bundle_type", "null"},
        // The shell's own version, not the application's.
        {config::kShellVersionCommand, Json(std::string(kShellVersion)).dump()},
    };
    for (const auto& c : cases) {
        const auto outcome = call_group(*group, app, c.command);
        ASSERT_TRUE(outcome.known && outcome.answer) << c.command;
        EXPECT_TRUE(outcome.answer->ok);
        EXPECT_EQ(outcome.answer->payload, c.payload) << c.command;
    }
    // A command outside the group, or a wrong-case name, is unknown rather than failing.
    EXPECT_FALSE(call_group(*group, app, "app_hide").known);
    EXPECT_FALSE(call_group(*group, app, "Name").known);
}

// Parsing kShellVersion and printing it again must reproduce the same text, so the constant holds
// nothing that parsing would rewrite.
TEST(AppGroup, TheShellVersionIsAPlainSemanticVersion) {
    const auto version = config::parse_semantic_version(kShellVersion);
    ASSERT_TRUE(version) << version.error();
    EXPECT_EQ(version->to_string(), kShellVersion);
}

// The cases with an empty argument object expect main's values. Scale 2 dumps as "2.0" because it
// is a double, and the size object lists height before width.
TEST(WindowGroup, ReadsTheRequestingWindowOrTheNamedOne) {
    testing::FakeApp app;
    auto& main = app.windows.emplace("main", testing::FakeWindow("main")).first->second;
    main.window_title = "Till";
    main.size = {2560, 1600};
    main.scale = 2;
    auto& other = app.windows.emplace("other", testing::FakeWindow("other")).first->second;
    other.window_title = "Other";
    other.visible = false;
    auto group = make_window_group();

    struct Case {
        std::string_view command;
        Json args;
        std::string payload;
    };
    const Case cases[] = {
        {"title", Json::object(), R"("Till")"},
        {"title", {{"label", "other"}}, R"("Other")"},
        {"is_visible", Json::object(), "true"},
        {"is_visible", {{"label", "other"}}, "false"},
        {"is_maximized", Json::object(), "false"},
        {"inner_size", Json::object(), R"({"height":1600,"width":2560})"},
        {"scale_factor", Json::object(), "2.0"},
    };
    for (const auto& c : cases) {
        const auto outcome = call_group(*group, app, c.command, c.args);
        ASSERT_TRUE(outcome.known && outcome.answer) << c.command;
        EXPECT_TRUE(outcome.answer->ok) << c.command << ": " << outcome.answer->payload;
        EXPECT_EQ(outcome.answer->payload, c.payload) << c.command << " " << c.args;
    }
}

// Two consecutive toggles must give maximized true and then false.
TEST(WindowGroup, TogglesMaximizedBothWays) {
    testing::FakeApp app;
    auto& main = app.windows.emplace("main", testing::FakeWindow("main")).first->second;
    auto group = make_window_group();
    for (bool expected : {true, false}) {
        const auto outcome = call_group(*group, app, "internal_toggle_maximize");
        ASSERT_TRUE(outcome.answer && outcome.answer->ok);
        EXPECT_EQ(main.maximized, expected);
    }
}

// A label naming no window gives "window not found". A label of the wrong type gives the full
// argument error, including the command name. Commands this group does not hold are unknown and
// produce no answer at all.
TEST(WindowGroup, RefusesAnUnknownWindowABadLabelAndLeavesOtherCommandsUnknown) {
    testing::FakeApp app;
    app.windows.emplace("main", testing::FakeWindow("main"));
    auto group = make_window_group();

    auto missing = call_group(*group, app, "title", {{"label", "nowhere"}});
    ASSERT_TRUE(missing.known && missing.answer);
    EXPECT_FALSE(missing.answer->ok);
    EXPECT_EQ(missing.answer->payload, "window not found: nowhere");

    auto bad = call_group(*group, app, "title", {{"label", 3}});
    ASSERT_TRUE(bad.known && bad.answer);
    EXPECT_FALSE(bad.answer->ok);
    EXPECT_EQ(bad.answer->payload,
              "invalid argument `label` for command `plugin:window|title`: expected a string or null, found number");

    for (std::string_view command : {"show", "hide", "toggle_maximize", "set_title"}) {
        const auto outcome = call_group(*group, app, command);
        EXPECT_FALSE(outcome.known) << command;
        EXPECT_FALSE(outcome.answer) << command;
    }
}

}  // namespace
}  // namespace corvane::shell
