// The menu group's commands over a fake application: ids, kinds, errors, and
// a click reaching the page that made the item.
#include <gtest/gtest.h>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/groups/menu/menu_desktop.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// Both windows are registered, so the pages "main" and "other" can own resources and receive
// events.
class MenuGroupTest : public ::testing::Test {
protected:
    MenuGroupTest() {
        app.add_window("main");
        app.add_window("other");
    }
    // The webview label decides which page owns, or may see, the resources a call touches.
    testing::Outcome call(std::string_view command, Json args = Json::object(), std::string webview = "main") {
        return call_group(*group, app, command, std::move(args), std::move(webview));
    }
    Json made(Json args, std::string webview = "main") {
        const auto outcome = call("new", std::move(args), std::move(webview));
        EXPECT_TRUE(outcome.ok()) << outcome.error();
        return outcome.value();
    }
    // Dereferences the lookup directly, so the rid must belong to owner.
    std::shared_ptr<MenuNode> node(const Json& made_json, const std::string& owner = "main") {
        return *app.resources().get<MenuNode>(owner, made_json["rid"].get<ResourceId>());
    }

    testing::FakeApp app;
    std::unique_ptr<Plugin> group = make_menu_group();
};

TEST_F(MenuGroupTest, EveryGrantedCommandIsServed) {
    for (const char* name :
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
          "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
          "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
          "text"})
        EXPECT_TRUE(group->commands().contains(name)) << name;
    // The count is exactly 22, so the group serves nothing beyond this list.
    EXPECT_EQ(group->commands().names().size(), 22u);
}

TEST_F(MenuGroupTest, BuildsAMenuAndReadsItBack) {
    const Json menu = made({{"kind", "menu"}, {"id", "bar"}});
    const Json file = made({{"kind", "submenu"}, {"text", "File"}});
    const Json open = made({{"kind", "normal"}, {"id", "open"}, {"text", "Open"}, {"accelerator", "Ctrl+O"}});
    const Json sound = made({{"kind", "check"}, {"id", "sound"}, {"text", "Sound"}, {"checked", true}});
    const Json copy = made({{"kind", "predefined"}, {"item", "copy"}});
    EXPECT_EQ(file["kind"], "submenu");
    // An item made without an id gets one that starts with "menu-item-".
    EXPECT_EQ(file["id"].get<std::string>().rfind("menu-item-", 0), 0u);

    // items may be an array of rids, or a single rid as in the next two calls.
    ASSERT_TRUE(call("append", {{"rid", file["rid"]}, {"items", {open["rid"], sound["rid"]}}}).ok());
    ASSERT_TRUE(call("prepend", {{"rid", file["rid"]}, {"items", copy["rid"]}}).ok());
    ASSERT_TRUE(call("append", {{"rid", menu["rid"]}, {"items", file["rid"]}}).ok());

    const auto items = call("items", {{"rid", file["rid"]}});
    ASSERT_TRUE(items.ok()) << items.error();
    // copy was prepended ahead of open and sound.
    ASSERT_EQ(items.value().size(), 3u);
    EXPECT_EQ(items.value()[0]["rid"], copy["rid"]);
    EXPECT_EQ(items.value()[2]["id"], "sound");

    const auto found = call("get", {{"rid", menu["rid"]}, {"id", "sound"}});
    // get searches nested submenus: sound sits inside file, which sits inside menu.
    EXPECT_EQ(found.value()["rid"], sound["rid"]);
    // An unknown id answers null rather than an error.
    EXPECT_TRUE(call("get", {{"rid", menu["rid"]}, {"id", "nowhere"}}).value().is_null());

    // A predefined item takes its text from its item name.
    EXPECT_EQ(call("text", {{"rid", copy["rid"]}}).value(), "Copy");
    ASSERT_TRUE(call("set_text", {{"rid", open["rid"]}, {"text", "Open…"}}).ok());
    EXPECT_EQ(call("text", {{"rid", open["rid"]}}).value(), "Open…");
    ASSERT_TRUE(call("set_enabled", {{"rid", open["rid"]}, {"enabled", false}}).ok());
    EXPECT_EQ(call("is_enabled", {{"rid", open["rid"]}}).value(), false);
    EXPECT_EQ(call("is_checked", {{"rid", sound["rid"]}}).value(), true);
    ASSERT_TRUE(call("set_checked", {{"rid", sound["rid"]}, {"checked", false}}).ok());
    EXPECT_EQ(call("is_checked", {{"rid", sound["rid"]}}).value(), false);
    // A null accelerator clears the accelerator.
    ASSERT_TRUE(call("set_accelerator", {{"rid", open["rid"]}, {"accelerator", nullptr}}).ok());
    EXPECT_FALSE(node(open)->accelerator());

    const auto removed = call("remove_at", {{"rid", file["rid"]}, {"position", 0}});
    // remove_at answers with the item it removed, which leaves open and sound.
    EXPECT_EQ(removed.value()["rid"], copy["rid"]);
    // Position 2 is the end of the two-item list, giving open, sound, copy. Removing open then
    // leaves sound and copy.
    ASSERT_TRUE(call("insert", {{"rid", file["rid"]}, {"items", {copy["rid"]}}, {"position", 2}}).ok());
    ASSERT_TRUE(call("remove", {{"rid", file["rid"]}, {"item", open["rid"]}}).ok());
    std::vector<std::string> order;
    for (const auto& item : call("items", {{"rid", file["rid"]}}).value()) order.push_back(item["id"]);
    EXPECT_EQ(order, (std::vector<std::string>{"sound", copy["id"].get<std::string>()}));
}

TEST_F(MenuGroupTest, IconsComeFromImagesOrEncodedBytes) {
    auto images = make_image_group();
    const auto image = call_group(*images, app, "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
    // The icon is the image group's "new" result, which is the image's rid.
    const Json icon = made({{"kind", "icon"}, {"text", "Logo"}, {"icon", image.value()}});
    ASSERT_TRUE(node(icon)->icon());
    EXPECT_EQ(node(icon)->icon()->rgba(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    ASSERT_TRUE(call("set_icon", {{"rid", icon["rid"]}, {"icon", nullptr}}).ok());
    EXPECT_FALSE(node(icon)->icon());
    const auto not_an_image = call("set_icon", {{"rid", icon["rid"]}, {"icon", {1, 2, 3}}});
    // An array is taken as encoded image bytes, and these three decode to nothing, so the call is
    // refused.
    EXPECT_FALSE(not_an_image.ok());
}

TEST_F(MenuGroupTest, RefusalsNameTheFaultAndChangeNothing) {
    const Json menu = made({{"kind", "menu"}});
    const Json item = made({{"kind", "normal"}, {"id", "item"}});
    // Made by "other", so it is invisible from "main".
    const Json elsewhere = made({{"kind", "normal"}}, "other");
    ASSERT_TRUE(call("append", {{"rid", menu["rid"]}, {"items", item["rid"]}}).ok());
    struct Case {
        std::string command;
        Json args;
        std::string error;
    };
    // position 5 and position 1 both lie past the one-item menu, while -1 is not a valid position
    // at all. The nsapp row with rid 999 reports a missing resource, so the rid is looked up
    // before the platform is checked.
    const Case cases[] = {
        {"new", {{"kind", "radio"}}, "unknown kind \"radio\""},
        {"new", {{"kind", "predefined"}, {"item", "launch_rockets"}}, "unknown predefined item \"launch_rockets\""},
        {"new", {{"kind", "normal"}, {"accelerator", "Ctrl+Nope"}}, "invalid accelerator \"Ctrl+Nope\""},
        {"new", {{"kind", "normal"}, {"checked", true}}, "cannot be checked"},
        {"new", {{"kind", "menu"}, {"items", {item["rid"]}}}, "menu item item is already in a menu"},
        {"append", {{"rid", 999}, {"items", item["rid"]}}, "no resource with id 999"},
        {"append", {{"rid", menu["rid"]}, {"items", elsewhere["rid"]}}, "no resource with id"},
        {"append", {{"rid", menu["rid"]}, {"items", item["rid"]}}, "already in a menu"},
        {"insert", {{"rid", menu["rid"]}, {"items", Json::array()}, {"position", 5}}, "position 5 is out of range"},
        {"remove_at", {{"rid", menu["rid"]}, {"position", 1}}, "position 1 is out of range"},
        {"remove_at", {{"rid", menu["rid"]}, {"position", -1}}, "invalid argument `position`"},
        {"items", {{"rid", item["rid"]}}, "holds no items"},
        {"is_checked", {{"rid", item["rid"]}}, "is not a check item"},
        {"set_accelerator", {{"rid", item["rid"]}, {"accelerator", "Ctrl+"}}, "no key"},
        {"set_as_window_menu", {{"rid", item["rid"]}}, "is not a menu"},
        {"set_as_help_menu_for_nsapp", {{"rid", menu["rid"]}}, "set_as_help_menu_for_nsapp is not supported on this platform"},
        {"set_as_windows_menu_for_nsapp", {{"rid", menu["rid"]}}, "set_as_windows_menu_for_nsapp is not supported on this platform"},
        {"set_as_help_menu_for_nsapp", {{"rid", 999}}, "no resource with id 999"},
        // The fake application shows no menus.
        {"set_as_app_menu", {{"rid", menu["rid"]}}, "menus are not available"},
    };
    for (const auto& c : cases) {
        const auto done = call(c.command, c.args);
        // Every command in the table exists, so each failure is a refusal and not an unknown name.
        ASSERT_TRUE(done.known) << c.command;
        EXPECT_FALSE(done.ok()) << c.command << " " << c.args;
        EXPECT_NE(done.error().find(c.error), std::string::npos) << c.command << " " << c.args << " -> " << done.error();
    }
    // After every refusal the menu still holds only item.
    const auto items = call("items", {{"rid", menu["rid"]}}).value();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["id"], "item");
}

TEST_F(MenuGroupTest, TheDefaultMenuIsThePagesToChange) {
    const auto made_default = call("create_default");
    ASSERT_TRUE(made_default.ok()) << made_default.error();
    const auto submenus = call("items", {{"rid", made_default.value()["rid"]}}).value();
    // The default menu has five submenus. The second one, at index 1, starts with Undo.
    ASSERT_EQ(submenus.size(), 5u);
    // Items the page never made get ids it can use.
    const auto edit = call("items", {{"rid", submenus[1]["rid"]}});
    ASSERT_TRUE(edit.ok()) << edit.error();
    EXPECT_EQ(call("text", {{"rid", edit.value()[0]["rid"]}}).value(), "Undo");
    // Asking again gives equal Json, rids included, so the default items are not registered anew
    // on each call.
    EXPECT_EQ(call("items", {{"rid", submenus[1]["rid"]}}).value(), edit.value());  // the same ids again
}

TEST_F(MenuGroupTest, AClickReachesThePageThatMadeTheItemCheckItemsToggledFirst) {
    const Json sound = made({{"kind", "check"}, {"id", "sound"}, {"text", "Sound"}});
    const Json open = made({{"kind", "normal"}, {"id", "open"}, {"text", "Open"}});
    const Json off = made({{"kind", "normal"}, {"id", "off"}, {"enabled", false}});
    // One listener per page, with handler ids 7 and 8.
    app.bus.listen(Listener{kMenuClickEvent, "main", "main", 7});
    app.bus.listen(Listener{kMenuClickEvent, "other", "other", 8});

    // Four activations: sound, open, the disabled off, then sound again.
    activate_menu_item(app, *node(sound));
    activate_menu_item(app, *node(open));
    activate_menu_item(app, *node(off));
    activate_menu_item(app, *node(sound));

    const auto& events = app.windows.at("main").events;
    // The disabled item sends nothing, so four activations give three events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].first, 7);
    // A check item flips its state before the event is sent, so the first click reports true and
    // the second false.
    EXPECT_EQ(Json::parse(events[0].second)["payload"], (Json{{"id", "sound"}, {"checked", true}}));
    EXPECT_EQ(Json::parse(events[1].second)["payload"], (Json{{"id", "open"}}));
    EXPECT_EQ(Json::parse(events[2].second)["payload"], (Json{{"id", "sound"}, {"checked", false}}));
    // The items were made by "main", so "other" gets nothing even though it listens.
    EXPECT_TRUE(app.windows.at("other").events.empty());
}

}  // namespace
}  // namespace corvane::shell
