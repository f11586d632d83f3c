// GTK widgets for a menu of the model: the items of a menu bar or a pop-up.
// The widgets are a picture of the model taken when they are made; whoever
// shows them makes them again when the model changes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "shell/groups/menu/menu_node.hpp"

namespace corvane::shell::gtk {

struct MenuWidgetContext {
    // A click on an item (never a menu or separator).
    std::function<void(const std::shared_ptr<MenuNode>&)> on_activate;
    // Whether this desktop can carry out a standard item; others show disabled.
    std::function<bool(PredefinedItem)> carries_out;
    // Where shortcuts go; none shows no shortcuts.
    GtkAccelGroup* accelerators = nullptr;
};

// Fills `shell` (a GtkMenuBar or GtkMenu) with the items of `menu`.
void fill_menu_shell(GtkMenuShell* shell, const MenuNode& menu, const MenuWidgetContext& context);

// GDK's key and modifiers of a shortcut; key 0 when GDK does not know it.
void accelerator_keys(const Accelerator& accelerator, guint* key, GdkModifierType* modifiers);

// A 16-pixel-high picture of an icon item's image; null for an empty image.
GdkPixbuf* menu_icon_pixbuf(const Image& image);

}  // namespace corvane::shell::gtk
