// The menu model on its own: what a menu may hold, where items go, and that
// every refusal leaves the model as it was.
#include <gtest/gtest.h>

#include <array>

#include "shell/groups/menu/menu_desktop.hpp"

namespace corvane::shell {
namespace {

// Builds a node from `Options::of` with the given kind and id. It records a test failure with the
// builder's error if that is refused, and otherwise hands back the shared node.
std::shared_ptr<MenuNode> make(MenuKind kind, std::string id) {
    auto node = MenuNode::make(MenuNode::Options::of(kind, std::move(id), "main", "text"));
    EXPECT_TRUE(node) << node.error();
    return *node;
}

// The direct children's ids in order, without descending into submenus, so that a comparison shows
// exactly one level.
std::vector<std::string> ids(const MenuNode& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.items()) out.push_back(item->id());
    return out;
}

// The menu starts empty. "a" is appended to give [a], "b" is inserted at 0 to give [b, a], and "c"
// is inserted at 2, which equals the current size, to give [b, a, c].
TEST(MenuModel, ItemsGoWhereTheyAreInsertedAndComeOutAgain) {
    auto menu = make(MenuKind::menu, "m");
    auto a = make(MenuKind::normal, "a"), b = make(MenuKind::check, "b"), c = make(MenuKind::separator, "c");
    ASSERT_TRUE(menu->append({a}));
    ASSERT_TRUE(menu->insert(0, {b}));
    ASSERT_TRUE(menu->insert(2, {c}));  // at the end
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"b", "a", "c"}));
    // Being placed in a menu sets the item's parent to that menu's raw address.
    EXPECT_EQ(a->parent(), menu.get());

    // Index 1 of [b, a, c] is "a", and the removed node comes back to the caller.
    auto removed = menu->remove_at(1);
    ASSERT_TRUE(removed);
    EXPECT_EQ((*removed)->id(), "a");
    EXPECT_EQ(a->parent(), nullptr);
    ASSERT_TRUE(menu->remove(*c));
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"b"}));
    // A removed item may go somewhere else.
    ASSERT_TRUE(menu->append({a}));
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"b", "a"}));
}

// Every refusal below is attempted against one small tree, m > s > inner > a, and the tree is
// checked afterwards to be unchanged.
TEST(MenuModel, RefusalsLeaveTheModelAsItWas) {
    auto menu = make(MenuKind::menu, "m");
    auto sub = make(MenuKind::submenu, "s");
    auto inner = make(MenuKind::submenu, "inner");
    auto a = make(MenuKind::normal, "a");
    auto stranger = make(MenuKind::normal, "x");
    ASSERT_TRUE(menu->append({sub}));
    ASSERT_TRUE(sub->append({inner}));
    ASSERT_TRUE(inner->append({a}));

    // Each case keeps the call's result, not the call itself, so the refused action has already
    // run when the array is built.
    struct Case {
        const char* what;
        Expected<void> result;
        const char* error;
    };
    const Case cases[] = {
        {"past the end", menu->insert(2, {stranger}), "position 2 is out of range: menu m has 1 items"},
        {"in two parents", menu->append({a}), "menu item a is already in a menu"},
        {"twice in one call", menu->append({stranger, stranger}), "menu item x is already in a menu"},
        {"a menu in a menu", sub->append({make(MenuKind::menu, "top")}), "cannot stand inside another menu"},
        {"into an item", a->append({stranger}), "menu item a is a normal and holds no items"},
        {"removing a stranger", menu->remove(*stranger), "menu item x is not in menu m"},
        {"checking a normal item", a->set_checked(true), "cannot be checked"},
        {"text on a separator", make(MenuKind::separator, "sep")->set_text("x"), "has no text"},
        {"an icon on a normal item", a->set_icon(std::nullopt), "has no icon"},
        {"a shortcut on a submenu", sub->set_accelerator(*parse_accelerator("Ctrl+S")), "has no accelerator"},
    };
    // Every refusal must fail with its expected phrase somewhere in the message.
    for (const auto& c : cases) {
        ASSERT_FALSE(c.result) << c.what;
        EXPECT_NE(c.result.error().find(c.error), std::string::npos) << c.what << ": " << c.result.error();
        // Only removing an item that the menu does not hold counts as not_found. Every other
        // refusal is an argument error.
        EXPECT_EQ(c.result.error_kind(), c.what == std::string("removing a stranger") ? ErrorKind::not_found
                                                                                       : ErrorKind::argument)
            << c.what;
    }
    // With one item in m, index 1 is out of range, so this adds one more refusal outside the
    // table.
    EXPECT_FALSE(menu->remove_at(1));
    // The checks after the table show that none of the refused calls changed the tree, the
    // stranger's parent, or a's checked state.
    EXPECT_EQ(ids(*menu), (std::vector<std::string>{"s"}));
    EXPECT_EQ(ids(*inner), (std::vector<std::string>{"a"}));
    EXPECT_EQ(stranger->parent(), nullptr);
    EXPECT_FALSE(a->checked());
}

// Builds outer > middle > inner, then tries to append outer to itself and to each submenu below
// it. All three must be refused because each would create a cycle.
TEST(MenuModel, ASubmenuCannotGoInsideItselfOrItsOwnSubmenus) {
    auto outer = make(MenuKind::submenu, "outer");
    auto middle = make(MenuKind::submenu, "middle");
    auto inner = make(MenuKind::submenu, "inner");
    ASSERT_TRUE(outer->append({middle}));
    ASSERT_TRUE(middle->append({inner}));
    for (const auto& target : {outer, middle, inner}) {
        const auto looped = target->append({outer});
        ASSERT_FALSE(looped) << target->id();
        EXPECT_NE(looped.error().find("cannot go inside itself"), std::string::npos) << looped.error();
    }
    // A refused loop must not detach outer or leave it half-placed inside inner.
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(ids(*inner), std::vector<std::string>{});
}

// `find` looks below the menu's direct children. "deep" sits only inside "s", and "s" is found as
// a node itself, not just its contents. An unknown id yields a null pointer rather than an error.
TEST(MenuModel, FindSearchesSubmenusDepthFirst) {
    auto menu = make(MenuKind::menu, "m");
    auto sub = make(MenuKind::submenu, "s");
    auto deep = make(MenuKind::normal, "deep");
    ASSERT_TRUE(sub->append({deep}));
    ASSERT_TRUE(menu->append({make(MenuKind::normal, "top"), sub}));
    EXPECT_EQ(menu->find("deep"), deep);
    EXPECT_EQ(menu->find("s"), sub);
    EXPECT_EQ(menu->find("nowhere"), nullptr);
}

// Each case changes one option of a fresh Options and checks whether `make` accepts the node for
// that kind. A null error means the node must be accepted.
TEST(MenuModel, KindsAcceptOnlyTheirOwnOptions) {
    struct Case {
        MenuKind kind;
        // A plain function pointer is enough here, because the lambdas in the table capture
        // nothing and so convert to it.
        void (*set)(MenuNode::Options&);
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {MenuKind::check, [](MenuNode::Options& o) { o.checked = true; }, nullptr},
        {MenuKind::normal, [](MenuNode::Options& o) { o.checked = true; }, "cannot be checked"},
        {MenuKind::icon, [](MenuNode::Options& o) { o.icon = *Image::from_rgba({1, 2, 3, 4}, 1, 1); }, nullptr},
        {MenuKind::check, [](MenuNode::Options& o) { o.icon = *Image::from_rgba({1, 2, 3, 4}, 1, 1); }, "has no icon"},
        {MenuKind::predefined, [](MenuNode::Options& o) { o.predefined = PredefinedItem::copy; }, nullptr},
        {MenuKind::predefined, [](MenuNode::Options&) {}, "a predefined item needs `item`"},
        {MenuKind::normal, [](MenuNode::Options& o) { o.predefined = PredefinedItem::copy; }, "only a predefined item"},
        {MenuKind::separator, [](MenuNode::Options& o) { o.accelerator = *parse_accelerator("Ctrl+S"); }, "has no accelerator"},
        {MenuKind::normal, [](MenuNode::Options& o) { o.id.clear(); }, "needs an id"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same base options, with id "item" and "main" and no text, so
        // only the change made by `set` differs.
        auto options = MenuNode::Options::of(c.kind, "item", "main");
        c.set(options);
        const auto made = MenuNode::make(std::move(options));
        if (!c.error) {
            EXPECT_TRUE(made) << made.error();
            continue;
        }
        ASSERT_FALSE(made) << c.error;
        EXPECT_NE(made.error().find(c.error), std::string::npos) << made.error();
    }
}

// Observing m must report changes made two levels down, and only while the observation object is
// alive.
TEST(MenuModel, ObserversHearOfChangesBelowThemUntilTheyStop) {
    auto menu = make(MenuKind::menu, "m");
    auto sub = make(MenuKind::submenu, "s");
    auto item = make(MenuKind::normal, "i");
    ASSERT_TRUE(menu->append({sub}));
    ASSERT_TRUE(sub->append({item}));
    int heard = 0;
    {
        // The observation ends at the closing brace. The callback counts how many times it is
        // notified.
        MenuObservation watching(menu, [&] { ++heard; });
        ASSERT_TRUE(item->set_text("Open"));
        item->set_enabled(false);
        ASSERT_TRUE(sub->remove_at(0));
        EXPECT_EQ(heard, 3);
        // A refused change is no change.
        EXPECT_FALSE(sub->remove_at(0));
        EXPECT_EQ(heard, 3);
    }
    // The observation has ended, so re-adding the item leaves the count at 3.
    ASSERT_TRUE(sub->append({item}));
    EXPECT_EQ(heard, 3);
}

// Each case gives the input text, the stored key name, four modifier flags, and the canonical text
// that `text()` rebuilds. Aliases fold together: CmdOrCtrl becomes control, Option becomes alt,
// and Command becomes super. Punctuation keys get names, for example "Ctrl++" is read as key
// "plus" and shown as Ctrl+Plus.
TEST(Accelerators, ParseModifiersAndKeys) {
    struct Case {
        const char* text;
        const char* key;
        bool control, shift, alt, super;
        const char* shown;
    };
    const Case cases[] = {
        {"CmdOrCtrl+Q", "q", true, false, false, false, "Ctrl+Q"},
        {"ctrl+shift+s", "s", true, true, false, false, "Ctrl+Shift+S"},
        {"Alt+F4", "F4", false, false, true, false, "Alt+F4"},
        {"Super+Space", "space", false, false, false, true, "Super+Space"},
        {"Ctrl++", "plus", true, false, false, false, "Ctrl+Plus"},
        {"Shift+PageDown", "Page_Down", false, true, false, false, "Shift+Pagedown"},
        {"Option+Command+5", "5", false, false, true, true, "Alt+Super+5"},
        {"Ctrl+,", "comma", true, false, false, false, "Ctrl+Comma"},
        {"Enter", "Return", false, false, false, false, "Enter"},
        {"F24", "F24", false, false, false, false, "F24"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_accelerator(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed->key, c.key) << c.text;
        // The four modifier flags are compared as one array, so a mismatch prints all of them
        // together.
        EXPECT_EQ((std::array{parsed->control, parsed->shift, parsed->alt, parsed->super}),
                  (std::array{c.control, c.shift, c.alt, c.super}))
            << c.text;
        EXPECT_EQ(parsed->text(), c.shown) << c.text;
    }
}

// Each case pairs a text with a phrase expected in the error. A '+' is only a separator when the
// key after it is present, so "Ctrl++Q" leaves "+Q" as the key and "+Ctrl+Q" leaves "+Ctrl" as the
// modifier.
TEST(Accelerators, RefuseWhatIsNotAShortcut) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no key"},
        {"Ctrl+", "no key"},
        {"Ctrl+Shift", "unknown key \"Shift\""},
        {"Hyper+Q", "unknown modifier \"Hyper\""},
        {"Ctrl+QQ", "unknown key \"QQ\""},
        {"F25", "unknown key \"F25\""},
        {"F0", "unknown key \"F0\""},
        {"Ctrl++Q", "unknown key \"+Q\""},
        {"+Ctrl+Q", "unknown modifier \"+Ctrl\""},
    };
    for (const auto& [text, error] : cases) {
        const auto parsed = parse_accelerator(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error_kind(), ErrorKind::argument) << text;
        EXPECT_NE(parsed.error().find(error), std::string::npos) << text << ": " << parsed.error();
        // The message must begin, at offset 0, with the whole original text quoted after "invalid
        // accelerator".
        EXPECT_EQ(parsed.error().find("invalid accelerator \"" + std::string(text) + "\""), 0u) << parsed.error();
    }
}

// The default menu has the app-named menu first, then Edit, View, Window and Help. The first menu
// holds a predefined Quit item whose text includes the app name and whose shortcut is Ctrl+Q.
TEST(DefaultMenu, HoldsTheStandardMenusWithQuitOnCtrlQ) {
    const auto menu = make_default_menu("Corvane POS", "");
    std::vector<std::string> titles;
    for (const auto& item : menu->items()) titles.push_back(item->text());
    EXPECT_EQ(titles, (std::vector<std::string>{"Corvane POS", "Edit", "View", "Window", "Help"}));
    std::shared_ptr<MenuNode> quit;
    // Scans only the first top-level menu's direct items for the predefined quit entry.
    for (const auto& item : menu->items().front()->items())
        if (item->predefined() == PredefinedItem::quit) quit = item;
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->text(), "Quit Corvane POS");
    ASSERT_TRUE(quit->accelerator());
    EXPECT_EQ(quit->accelerator()->text(), "Ctrl+Q");
    // Edit must hold seven entries, counting its separator.
    EXPECT_EQ(menu->items()[1]->items().size(), 7u);  // undo, redo, -, cut, copy, paste, select all
}

}  // namespace
}  // namespace corvane::shell
