// The tray group over a registry that keeps its items in memory.
#include <gtest/gtest.h>

#include <map>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/api/tray_registry.hpp"
#include "shell/groups/menu/menu_node.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// TrayRegistry kept in a std::map keyed by id, so tests can look straight at what the group
// stored. The setters reach their item through item(), which uses map::at and throws
// std::out_of_range on an unknown id; the tests expect the group to answer such ids with an error
// before any setter is called.
class FakeTrays final : public TrayRegistry {
public:
    // What one tray holds: the record with its texts and flags, plus the icon and menu kept beside
    // it; an empty icon or a null menu means none is set.
    struct Item {
        TrayIconRecord record;
        std::optional<Image> icon;
        std::shared_ptr<MenuNode> menu = nullptr;
    };

    // Hands out a pointer into the map node, which stays valid while other items come and go but
    // dangles once this id is erased.
    TrayIconRecord* find(std::string_view id) override {
        const auto it = items.find(std::string(id));
        return it == items.end() ? nullptr : &it->second.record;
    }
    // A set refusal fails the call before anything is stored. Otherwise an existing id is silently
    // replaced, so refusing duplicates is left to the group. The id is copied first because the
    // record is moved into the Item on the next line.
    Expected<void> add(TrayIconRecord record, const std::optional<Image>& icon) override {
        if (refusal) return make_error(*refusal);
        std::string id = record.id();
        items.insert_or_assign(id, Item{std::move(record), icon});
        return {};
    }
    void remove(std::string_view id) override { items.erase(std::string(id)); }
    void set_tooltip(std::string_view id, std::optional<std::string> tooltip) override {
        item(id).record.set_tooltip(std::move(tooltip));
    }
    void set_title(std::string_view id, std::optional<std::string> title) override {
        item(id).record.set_title(std::move(title));
    }
    // An empty optional clears the icon; the fake never fails.
    Expected<void> set_icon(std::string_view id, const std::optional<Image>& icon) override {
        item(id).icon = icon;
        return {};
    }
    void set_visible(std::string_view id, bool visible) override { item(id).record.set_visible(visible); }
    // A null menu clears the item's menu.
    Expected<void> set_menu(std::string_view id, std::shared_ptr<MenuNode> menu) override {
        item(id).menu = std::move(menu);
        return {};
    }
    void set_show_menu_on_left_click(std::string_view id, bool on_left) override {
        item(id).record.set_show_menu_on_left_click(on_left);
    }

    Item& item(std::string_view id) { return items.at(std::string(id)); }

    std::map<std::string, Item> items;
    // When set, every add fails with exactly this text, as a backend that cannot show icons would.
    std::optional<std::string> refusal;
};

// Image JSON as the tray and image groups take it: width*height*4 copies of value, so pixels(2, 3,
// 7) gives 24 sevens. Widening to size_t before multiplying keeps large sizes from wrapping in 32
// bits.
Json pixels(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    return {{"rgba", std::vector<int>(std::size_t(width) * height * 4, value)}, {"width", width}, {"height", height}};
}

class TrayGroupTest : public ::testing::Test {
protected:
    // Every test starts with the configured tray main already present and with the fake app
    // pointing at this registry, so the item count begins at 1.
    TrayGroupTest() {
        app.trays = &trays;
        trays.items.emplace("main", FakeTrays::Item{TrayIconRecord(config::tray_icon_definition()), std::nullopt});
    }

    // Sends a command to the tray group as if from the named web view, main unless given.
    testing::Outcome call(std::string_view command, Json args = Json::object(), std::string webview = "main") {
        return call_group(*tray, app, command, std::move(args), std::move(webview));
    }

    // The image group is kept beside the tray group so a test can make image resources that the
    // tray group then resolves by id.
    std::unique_ptr<Plugin> tray = make_tray_group();
    std::unique_ptr<Plugin> image = make_image_group();
    FakeTrays trays;
    testing::FakeApp app;
};

TEST_F(TrayGroupTest, NewMakesAnItemWithTheGivenIdTextsAndPixels) {
    // A 2x3 image at value 7 arrives as 24 bytes, checked below along with its size.
    const auto made = call("new", {{"id", "till"}, {"tooltip", "Till 1"}, {"title", "T1"}, {"icon", pixels(2, 3, 7)}});
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(made.value(), "till");
    const auto& item = trays.item("till");
    EXPECT_EQ(item.record.tooltip(), "Till 1");
    EXPECT_EQ(item.record.title(), "T1");
    ASSERT_TRUE(item.icon);
    EXPECT_EQ(item.icon->width(), 2u);
    EXPECT_EQ(item.icon->height(), 3u);
    EXPECT_EQ(item.icon->rgba(), std::vector<std::uint8_t>(24, 7));

    EXPECT_EQ(call("get_by_id", {{"id", "till"}}).value(), "till");
    EXPECT_EQ(call("get_by_id", {{"id", "main"}}).value(), "main");
    // An unknown id is a successful null answer, not an error.
    const auto missing = call("get_by_id", {{"id", "nope"}});
    ASSERT_TRUE(missing.ok());
    EXPECT_TRUE(missing.value().is_null());
}

TEST_F(TrayGroupTest, NewWithoutIdMakesUpIdsThatAreNotTaken) {
    // Taking tray-1 first shows that made-up ids skip an id already in use; an explicit null id is
    // treated like a missing one. The four items are main and tray-1 to tray-3.
    ASSERT_TRUE(call("new", {{"id", "tray-1"}}).ok());
    const auto first = call("new");
    const auto second = call("new", {{"id", nullptr}});
    ASSERT_TRUE(first.ok() && second.ok()) << first.error() << second.error();
    EXPECT_EQ(first.value(), "tray-2");
    EXPECT_EQ(second.value(), "tray-3");
    EXPECT_FALSE(trays.item("tray-2").icon);  // the backend's default image
    EXPECT_EQ(trays.items.size(), 4u);
}

TEST_F(TrayGroupTest, NewRefusals) {
    struct Case {
        Json args;
        std::string error;
    };
    // Errors are matched as substrings. The 3x2 case needs 3*2*4 = 24 bytes but gets 16; 300 does
    // not fit a byte; a number given as icon or menu is taken as a resource id, and 99 names none.
    const Case cases[] = {
        {{{"id", "main"}}, "a tray icon with id main exists"},
        {{{"id", ""}}, "invalid argument `id` for command `plugin:tray|new`: the id is empty"},
        {{{"tooltip", 5}}, "invalid argument `tooltip`"},
        {{{"icon", "icon.png"}}, "invalid argument `icon`"},
        {{{"icon", {{"rgba", std::vector<int>(16, 0)}, {"width", 3}, {"height", 2}}}}, "expected 24 RGBA bytes for 3x2"},
        {{{"icon", {{"rgba", {1, 2, 300, 4}}, {"width", 1}, {"height", 1}}}}, "expected `rgba` as an array of bytes"},
        {{{"icon", 99}}, "no resource with id 99"},
        {{{"menu", {{"items", Json::array()}}}}, "expected a menu resource id"},
        {{{"menu", 99}}, "no resource with id 99"},
    };
    for (const auto& c : cases) {
        const auto made = call("new", c.args);
        // known stays true: the command is the group's own even when it refuses.
        ASSERT_TRUE(made.known);
        EXPECT_FALSE(made.ok()) << c.args;
        EXPECT_NE(made.error().find(c.error), std::string::npos) << c.args << " -> " << made.error();
    }
    // Only main remains, so no refused call left an item behind.
    EXPECT_EQ(trays.items.size(), 1u);
}

TEST_F(TrayGroupTest, TheBackendsRefusalReachesThePage) {
    trays.refusal = "no session bus: nobody home";
    const auto made = call("new", {{"id", "second"}});
    // The backend's text reaches the page unchanged, with nothing added.
    EXPECT_EQ(made.error(), "no session bus: nobody home");
}

TEST_F(TrayGroupTest, IconsComeFromThePagesOwnImages) {
    // The image resource is made by web view main and holds four bytes of 9.
    const auto rid = call_group(*image, app, "new", pixels(1, 1, 9), "main");
    ASSERT_TRUE(rid.ok()) << rid.error();
    ASSERT_TRUE(call("set_icon", {{"id", "main"}, {"icon", rid.value()}}).ok());
    ASSERT_TRUE(trays.item("main").icon);
    EXPECT_EQ(trays.item("main").icon->rgba(), std::vector<std::uint8_t>(4, 9));

    // Another web view's image is out of reach.
    EXPECT_FALSE(call("set_icon", {{"id", "main"}, {"icon", rid.value()}}, "other").ok());
    // The refused call leaves the earlier icon in place.
    EXPECT_TRUE(trays.item("main").icon);

    // A null icon clears it.
    ASSERT_TRUE(call("set_icon", {{"id", "main"}, {"icon", nullptr}}).ok());
    EXPECT_FALSE(trays.item("main").icon);
}

TEST_F(TrayGroupTest, SettersChangeTheNamedItem) {
    ASSERT_TRUE(call("new", {{"id", "other"}, {"tooltip", "untouched"}}).ok());
    // A reference into the map node; it stays valid because no case erases main.
    const TrayIconRecord& main = trays.item("main").record;
    struct Case {
        std::string command;
        Json args;
        std::function<bool()> changed;
    };
    // Cases run in order, and pairs such as a tooltip set then cleared, or visible false then
    // true, each change the state the case before left, so a setter that did nothing fails a
    // check. set_title with no title clears it. The set_menu check is always true, so only its
    // null answer is tested.
    const Case cases[] = {
        {"set_tooltip", {{"tooltip", "Till 2"}}, [&] { return main.tooltip() == "Till 2"; }},
        {"set_tooltip", {{"tooltip", nullptr}}, [&] { return !main.tooltip(); }},
        {"set_title", {{"title", "Open"}}, [&] { return main.title() == "Open"; }},
        {"set_title", {}, [&] { return !main.title(); }},
        {"set_visible", {{"visible", false}}, [&] { return !main.visible(); }},
        {"set_visible", {{"visible", true}}, [&] { return main.visible(); }},
        {"set_icon_as_template", {{"asTemplate", true}}, [&] { return main.icon_as_template(); }},
        {"set_show_menu_on_left_click", {{"onLeft", false}}, [&] { return !main.show_menu_on_left_click(); }},
        {"set_temp_dir_path", {{"path", "/tmp/tray"}}, [&] { return main.temp_dir_path() == "/tmp/tray"; }},
        {"set_temp_dir_path", {{"path", nullptr}}, [&] { return !main.temp_dir_path(); }},
        {"set_menu", {{"menu", nullptr}}, [] { return true; }},
    };
    for (const auto& c : cases) {
        Json args = c.args;
        // Every case targets main, added here so the table stays short.
        args["id"] = "main";
        const auto done = call(c.command, args);
        ASSERT_TRUE(done.ok()) << c.command << " " << args << ": " << done.error();
        EXPECT_TRUE(done.value().is_null());
        EXPECT_TRUE(c.changed()) << c.command << " " << args;
    }
    // The other item keeps its tooltip, so setters touch only the named id.
    EXPECT_EQ(trays.item("other").record.tooltip(), "untouched");
}

TEST_F(TrayGroupTest, CommandsOnAnItemRefuseUnknownIdsAndBadArguments) {
    struct Case {
        std::string command;
        Json args;
        std::string error;
    };
    // Unknown ids give one message for every command. Unlike set_title, set_icon_as_template
    // refuses a missing flag, so its argument is required.
    const Case cases[] = {
        {"remove_by_id", {{"id", "nope"}}, "no tray icon with id nope"},
        {"set_tooltip", {{"id", "nope"}, {"tooltip", "x"}}, "no tray icon with id nope"},
        {"set_title", {{"id", "nope"}}, "no tray icon with id nope"},
        {"set_icon", {{"id", "nope"}}, "no tray icon with id nope"},
        {"set_visible", {{"id", "nope"}, {"visible", true}}, "no tray icon with id nope"},
        {"set_icon_as_template", {{"id", "nope"}, {"asTemplate", true}}, "no tray icon with id nope"},
        {"set_show_menu_on_left_click", {{"id", "nope"}, {"onLeft", true}}, "no tray icon with id nope"},
        {"set_temp_dir_path", {{"id", "nope"}}, "no tray icon with id nope"},
        {"set_menu", {{"id", "nope"}}, "no tray icon with id nope"},
        {"get_by_id", Json::object(), "invalid argument `id` for command `plugin:tray|get_by_id`: missing required key"},
        {"set_visible", {{"id", "main"}, {"visible", "yes"}}, "invalid argument `visible` for command `plugin:tray|set_visible`: expected a boolean"},
        {"set_icon_as_template", {{"id", "main"}}, "invalid argument `asTemplate`"},
        {"set_tooltip", {{"id", "main"}, {"tooltip", 3}}, "invalid argument `tooltip`"},
        {"set_menu", {{"id", "main"}, {"menu", {{"items", Json::array()}}}}, "expected a menu resource id"},
    };
    for (const auto& c : cases) {
        const auto done = call(c.command, c.args);
        EXPECT_FALSE(done.ok()) << c.command << " " << c.args;
        EXPECT_NE(done.error().find(c.error), std::string::npos) << c.command << " -> " << done.error();
    }
    // The failed calls on main changed nothing: visible is still true and icon_as_template still
    // false.
    EXPECT_TRUE(trays.item("main").record.visible());
    EXPECT_FALSE(trays.item("main").record.icon_as_template());
}

TEST_F(TrayGroupTest, MenusComeFromThePagesOwnMenuGroupResources) {
    auto menu_group = make_menu_group();
    // Menu resources belong to the web view that made them; the answer's rid field is what
    // set_menu takes.
    const auto menu = call_group(*menu_group, app, "new", {{"kind", "menu"}}, "main");
    const auto item = call_group(*menu_group, app, "new", {{"kind", "normal"}, {"text", "Open"}}, "main");
    ASSERT_TRUE(menu.ok() && item.ok()) << menu.error() << item.error();

    ASSERT_TRUE(call("set_menu", {{"id", "main"}, {"menu", menu.value()["rid"]}}).ok());
    ASSERT_TRUE(trays.item("main").menu);
    EXPECT_EQ(trays.item("main").menu->kind(), MenuKind::menu);

    // Only a menu can be a tray's menu, and only one of the page's own.
    EXPECT_NE(call("set_menu", {{"id", "main"}, {"menu", item.value()["rid"]}}).error().find("expected a menu or submenu"),
              std::string::npos);
    EXPECT_FALSE(call("set_menu", {{"id", "main"}, {"menu", menu.value()["rid"]}}, "other").ok());
    // Neither refused call replaced the menu set earlier.
    EXPECT_EQ(trays.item("main").menu->kind(), MenuKind::menu);

    ASSERT_TRUE(call("set_menu", {{"id", "main"}, {"menu", nullptr}}).ok());
    EXPECT_FALSE(trays.item("main").menu);

    // new takes a menu resource at creation too.
    const auto made = call("new", {{"id", "with-menu"}, {"menu", menu.value()["rid"]}});
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(trays.item("with-menu").menu);
}

// The configured item is removed like any other; removing it again fails because the id is gone.
TEST_F(TrayGroupTest, RemoveTakesAnyItemAwayTheConfiguredOneIncluded) {
    ASSERT_TRUE(call("new", {{"id", "second"}}).ok());
    for (const char* id : {"main", "second"}) {
        const auto removed = call("remove_by_id", {{"id", id}});
        ASSERT_TRUE(removed.ok()) << removed.error();
        EXPECT_TRUE(call("get_by_id", {{"id", id}}).value().is_null());
    }
    EXPECT_TRUE(trays.items.empty());
    EXPECT_FALSE(call("remove_by_id", {{"id", "main"}}).ok());
}

TEST_F(TrayGroupTest, WithoutATrayCommandsFailAndUnknownNamesAreLeftToTheRouter) {
    // With no tray backend a known command fails with a fixed message, while names the group does
    // not serve come back with known false so another handler can take them.
    app.trays = nullptr;
    const auto made = call("new");
    ASSERT_TRUE(made.known);
    EXPECT_EQ(made.error(), "tray icons are not available");
    EXPECT_FALSE(call("set_icon_menu").known);
    EXPECT_FALSE(call("get_by_label").known);
}

}  // namespace
}  // namespace corvane::shell
