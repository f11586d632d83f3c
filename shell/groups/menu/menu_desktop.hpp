// Where the desktop shows menus: the application's menu, a window's menu
// bar and pop-ups. The menu group keeps the model; a backend implements this
// and reports clicks back through activate_menu_item.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/geometry.hpp"
#include "shell/groups/menu/menu_node.hpp"

namespace corvane::shell {

// The event a page hears when one of its menu items is clicked, with
// {id, checked} (checked only for check items, after the toggle).
inline constexpr char kMenuClickEvent[] = "menu:click";

class MenuDesktop {
public:
    virtual ~MenuDesktop() = default;
    // Whether the desktop can carry out a standard item; one it cannot is
    // shown disabled.
    virtual bool carries_out(PredefinedItem item) const = 0;
    // The menus stay in step with later changes to the model.
    virtual Expected<void> set_app_menu(std::shared_ptr<MenuNode> menu) = 0;
    virtual Expected<void> set_window_menu(std::string_view window_label, std::shared_ptr<MenuNode> menu) = 0;
    // Opens the menu and returns at once; `at` is in device pixels from the
    // top left of the window's web view, none means at the pointer.
    virtual Expected<void> popup(std::string_view window_label, std::shared_ptr<MenuNode> menu,
                                 std::optional<PhysicalPosition> at) = 0;
};

// A click on an item that is not a standard one: a check item toggles, then
// the page that made the item hears kMenuClickEvent.
void activate_menu_item(AppHandle& app, MenuNode& item);

// The shell's default menu: the application, Edit, View, Window and Help
// menus with their standard items; Quit (Ctrl+Q) ends the program.
std::shared_ptr<MenuNode> make_default_menu(std::string_view app_name, std::string owner);

}  // namespace corvane::shell
