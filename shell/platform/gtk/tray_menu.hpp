// A menu of the model as a tray item's menu layout, and back from the
// numbers hosts click to the items.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/groups/menu/menu_node.hpp"
#include "shell/platform/sni/dbus_menu.hpp"

namespace corvane::shell::gtk {

struct TrayMenuLayout {
    sni::MenuEntry root;
    // The item behind each number of the layout (the root is 0).
    std::vector<std::weak_ptr<MenuNode>> items;
};

TrayMenuLayout tray_menu_layout(const std::shared_ptr<MenuNode>& menu,
                                const std::function<bool(PredefinedItem)>& carries_out);

}  // namespace corvane::shell::gtk
