/*
 * Builds the shell's default menu tree: a top-level menu with application, Edit, View, Window and
 * Help submenus of predefined items, every node carrying the given owner. Item ids are made from
 * the submenu id, the item's predefined name and its index, so repeated entries such as separators
 * get distinct ids.
 */
#include "shell/groups/menu/menu_desktop.hpp"

namespace corvane::shell {
namespace {

struct Entry {
    PredefinedItem item;
    // A null value means the item gets no shortcut.
    const char* accelerator = nullptr;
};

std::shared_ptr<MenuNode> node(MenuNode::Options options) {
    // The options below are fixed and fit their kinds.
    return std::move(*MenuNode::make(std::move(options)));
}

std::shared_ptr<MenuNode> submenu(std::string id, std::string text, const std::string& owner,
                                  std::initializer_list<Entry> entries, std::string_view app_name) {
    auto menu = node(MenuNode::Options::of(MenuKind::submenu, std::move(id), owner, std::move(text)));
    std::vector<std::shared_ptr<MenuNode>> items;
    std::size_t index = 0;
    for (const Entry& entry : entries) {
        // Example: the first separator of "default-app" has index 1, so its id is "default-app-"
        // plus the separator's predefined name plus "-1".
        auto options = MenuNode::Options::of(
            MenuKind::predefined,
            menu->id() + "-" + std::string(predefined_item_name(entry.item)) + "-" + std::to_string(index++), owner,
            predefined_item_text(entry.item, app_name));
        options.predefined = entry.item;
        // The accelerator text is parsed here, when the menu is built.
        if (entry.accelerator) options.accelerator = *parse_accelerator(entry.accelerator);
        items.push_back(node(std::move(options)));
    }
    (void)menu->append(items);
    return menu;
}

}  // namespace

// The owner goes onto every node; activate_menu_item emits clicks only to a non-empty owner.
std::shared_ptr<MenuNode> make_default_menu(std::string_view app_name, std::string owner) {
    using P = PredefinedItem;
    auto menu = node(MenuNode::Options::of(MenuKind::menu, "default-menu", owner));
    // Only Quit takes a key: the web view already answers the editing keys
    // itself, and a shortcut of the menu would take them from the page.
    (void)menu->append({
        // The application submenu is titled with the app name, which is also passed for the
        // predefined items' texts. The Help submenu is made with no items.
        submenu("default-app", std::string(app_name), owner,
                {{P::about}, {P::separator}, {P::services}, {P::separator}, {P::hide}, {P::hide_others},
                 {P::show_all}, {P::separator}, {P::quit, "CmdOrCtrl+Q"}},
                app_name),
        submenu("default-edit", "Edit", owner,
                {{P::undo}, {P::redo}, {P::separator}, {P::cut}, {P::copy}, {P::paste}, {P::select_all}}, app_name),
        submenu("default-view", "View", owner, {{P::fullscreen}}, app_name),
        submenu("default-window", "Window", owner, {{P::minimize}, {P::maximize}, {P::separator}, {P::close_window}},
                app_name),
        submenu("default-help", "Help", owner, {}, app_name),
    });
    return menu;
}

}  // namespace corvane::shell
