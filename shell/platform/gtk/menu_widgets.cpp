/*
 * Builds GTK menu widgets from a MenuNode tree. fill_menu_shell appends one widget per item
 * through item_widget. item_widget recurses into submenus with the same context, sets each item's
 * sensitivity, adds shortcuts to the context's group and wires clicks. Each click handler keeps
 * only a weak pointer to its node, so a click on a widget that outlived its node does nothing.
 */
#include "shell/platform/gtk/menu_widgets.hpp"

#include <algorithm>

#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {
namespace {

constexpr int kIconSize = 16;

// A click handler that lives as long as the widget.
void on_activate(GtkWidget* item, std::function<void()> run) {
    // The heap copy belongs to the signal connection; the destroy callback deletes it when the
    // handler is disconnected or the widget is finalized.
    auto* stored = new std::function<void()>(std::move(run));
    g_signal_connect_data(
        item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
            // A copy: the click may change the model, which remakes the widgets.
            const auto callback = *static_cast<std::function<void()>*>(data);
            callback();
        }),
        stored, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
        GConnectFlags{});
}

GtkWidget* labelled_item(const MenuNode& node) {
    if (node.kind() == MenuKind::check) {
        GtkWidget* item = gtk_check_menu_item_new_with_label(node.text().c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), node.checked());
        return item;
    }
    // An icon item without an image falls through to a plain label.
    if (node.kind() == MenuKind::icon && node.icon()) {
        GtkWidget* item = gtk_menu_item_new();
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        auto pixbuf = glib::GObjectPtr<GdkPixbuf>::adopt(menu_icon_pixbuf(*node.icon()));
        if (pixbuf) gtk_container_add(GTK_CONTAINER(row), gtk_image_new_from_pixbuf(pixbuf.get()));
        GtkWidget* label = gtk_accel_label_new(node.text().c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        // The accel label reads shortcuts from the item, so an icon row shows its shortcut like a
        // plain item.
        gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
        gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(item), row);
        return item;
    }
    return gtk_menu_item_new_with_label(node.text().c_str());
}

GtkWidget* item_widget(const std::shared_ptr<MenuNode>& node, const MenuWidgetContext& context) {
    if (node->is_separator()) return gtk_separator_menu_item_new();
    GtkWidget* item = labelled_item(*node);
    // An item is clickable only if it is enabled and, for a standard item, this desktop carries it
    // out.
    gtk_widget_set_sensitive(item, node->enabled() && (!node->predefined() || context.carries_out(*node->predefined())));
    if (node->holds_items()) {
        GtkWidget* submenu = gtk_menu_new();
        // Nested menus share the same group; with no group, no menu gets one.
        if (context.accelerators) gtk_menu_set_accel_group(GTK_MENU(submenu), context.accelerators);
        fill_menu_shell(GTK_MENU_SHELL(submenu), *node, context);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        return item;
    }
    // Only leaf items get shortcuts; a submenu item has already returned.
    if (node->accelerator() && context.accelerators) {
        guint key = 0;
        GdkModifierType modifiers{};
        accelerator_keys(*node->accelerator(), &key, &modifiers);
        // A key GDK does not know comes back as 0, and its shortcut is skipped.
        if (key) gtk_widget_add_accelerator(item, "activate", context.accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
    }
    // After the check state is set, so that setting it reports no click.
    const std::weak_ptr<MenuNode> weak = node;
    on_activate(item, [weak, activate = context.on_activate] {
        // A node freed since the widgets were made is ignored.
        if (auto alive = weak.lock()) activate(alive);
    });
    return item;
}

}  // namespace

void fill_menu_shell(GtkMenuShell* shell, const MenuNode& menu, const MenuWidgetContext& context) {
    for (const auto& node : menu.items()) gtk_menu_shell_append(shell, item_widget(node, context));
}

void accelerator_keys(const Accelerator& accelerator, guint* key, GdkModifierType* modifiers) {
    *key = gdk_keyval_from_name(accelerator.key.c_str());
    // Unknown names give GDK_KEY_VoidSymbol; mapping it to 0 lets callers test one value.
    if (*key == GDK_KEY_VoidSymbol) *key = 0;
    int mask = 0;
    if (accelerator.control) mask |= GDK_CONTROL_MASK;
    if (accelerator.shift) mask |= GDK_SHIFT_MASK;
    if (accelerator.alt) mask |= GDK_MOD1_MASK;
    if (accelerator.super) mask |= GDK_SUPER_MASK;
    *modifiers = static_cast<GdkModifierType>(mask);
}

GdkPixbuf* menu_icon_pixbuf(const Image& image) {
    if (image.width() == 0 || image.height() == 0) return nullptr;
    auto bytes = glib::BytesPtr::adopt(g_bytes_new(image.rgba().data(), image.rgba().size()));
    // The RGBA bytes are read as tightly packed rows with 4 bytes per pixel, which sets the stride
    // to width × 4.
    auto full = glib::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width()), static_cast<int>(image.height()),
        static_cast<int>(image.width()) * 4));
    const int height = kIconSize;
    // The aspect ratio is kept, and the width is at least 1. Example: a 48×32 image becomes 48 ×
    // 16 / 32 = 24 wide, and a 1×100 image becomes 1 wide instead of 0.
    const int width = std::max(1, static_cast<int>(image.width() * kIconSize / image.height()));
    return gdk_pixbuf_scale_simple(full.get(), width, height, GDK_INTERP_BILINEAR);
}

}  // namespace corvane::shell::gtk
