/*
 * Turns a menu node tree into the entry tree a tray item's exported menu shows, and fills a table
 * from layout numbers back to the nodes. entry_of() walks the tree depth first, pushing each node
 * before its children, so a node's index in the table is the number the layout gives it, with the
 * root at 0.
 */
#include "shell/platform/gtk/tray_menu.hpp"

namespace corvane::shell::gtk {
namespace {

// Hosts spell the modifiers as GTK does.
std::vector<std::string> shortcut_of(const Accelerator& accelerator) {
    std::vector<std::string> keys;
    if (accelerator.control) keys.emplace_back("Control");
    if (accelerator.alt) keys.emplace_back("Alt");
    if (accelerator.shift) keys.emplace_back("Shift");
    if (accelerator.super) keys.emplace_back("Super");
    // The key always comes last, after the modifiers in this fixed order.
    keys.push_back(accelerator.key);
    return keys;
}

// Numbers run depth first, as the layout numbers its entries.
sni::MenuEntry entry_of(const std::shared_ptr<MenuNode>& node, const std::function<bool(PredefinedItem)>& carries_out,
                        std::vector<std::weak_ptr<MenuNode>>& items) {
    items.push_back(node);
    sni::MenuEntry entry;
    entry.label = node->text();
    entry.separator = node->is_separator();
    // A predefined item is greyed out when carries_out says the platform cannot carry it out, even
    // if the node itself is enabled.
    entry.enabled = node->enabled() && (!node->predefined() || carries_out(*node->predefined()));
    entry.checkmark = node->kind() == MenuKind::check;
    entry.checked = node->checked();
    if (node->accelerator()) entry.shortcut = shortcut_of(*node->accelerator());
    entry.submenu = node->holds_items();
    for (const auto& child : node->items()) entry.children.push_back(entry_of(child, carries_out, items));
    return entry;
}

}  // namespace

TrayMenuLayout tray_menu_layout(const std::shared_ptr<MenuNode>& menu,
                                const std::function<bool(PredefinedItem)>& carries_out) {
    TrayMenuLayout layout;
    layout.root = entry_of(menu, carries_out, layout.items);
    return layout;
}

}  // namespace corvane::shell::gtk
