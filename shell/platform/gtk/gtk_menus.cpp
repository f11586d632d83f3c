/*
 * Turns menu models into GTK widgets and routes their clicks. The application menu, each window's
 * menu bar and each pop-up all send clicks to activate. activate passes the page's own items to
 * activate_menu_item and carries out standard items on a target window. Window menu bars are kept
 * per label; each watches its model and rebuilds its bar through an IdleOnce, so several changes
 * in one turn of the main loop cause a single rebuild. Windows are fetched through the windows
 * callback on every lookup, never stored.
 */
#include "shell/platform/gtk/gtk_menus.hpp"

#include "shell/platform/gtk/menu_widgets.hpp"

namespace corvane::shell::gtk {

GtkMenus::GtkMenus(GtkApplication* app, AppHandle& handle, Windows windows)
    : app_(app),
      handle_(handle),
      windows_(std::move(windows)),
      app_menu_(
          app, [this](const std::shared_ptr<MenuNode>& item) { activate(item); },
          [this](PredefinedItem item) { return carries_out(item); }) {}

GtkMenus::~GtkMenus() {
    // The pop-up is a toplevel menu referenced only by popup_, so it is torn down explicitly here.
    if (popup_) gtk_widget_destroy(popup_.get());
}

bool GtkMenus::carries_out(PredefinedItem item) const {
    // Other applications and the system's services are not ours to reach.
    return item != PredefinedItem::services && item != PredefinedItem::hide_others;
}

ShellWindow* GtkMenus::window(std::string_view label) const {
    for (ShellWindow* candidate : windows_())
        if (candidate->label() == label) return candidate;
    return nullptr;
}

ShellWindow* GtkMenus::target_window(const std::string& label) const {
    // A given label always wins, even when no such window exists: then the result is null and a
    // window-bound item does nothing. Otherwise the first focused window in label order is used,
    // then "main". Example: Copy in window "b"'s bar targets "b"; Copy in the application menu
    // while "a" has focus targets "a".
    if (!label.empty()) return window(label);
    for (ShellWindow* candidate : windows_())
        if (candidate->is_focused()) return candidate;
    return window("main");
}

void GtkMenus::activate(const std::shared_ptr<MenuNode>& item, const std::string& window_label) {
    // Widgets are a snapshot of the model, so the node's current state is checked again here.
    if (!item->enabled()) return;
    if (!item->predefined()) {
        activate_menu_item(handle_, *item);
        return;
    }
    // Items this desktop cannot carry out are dropped here as well as shown disabled.
    if (carries_out(*item->predefined())) carry_out(*item->predefined(), target_window(window_label));
}

void GtkMenus::carry_out(PredefinedItem item, ShellWindow* target) {
    // Editing commands go to the target's web view; with no target they do nothing.
    const auto edit = [&](const char* command) {
        if (target) webkit_web_view_execute_editing_command(target->web_view(), command);
    };
    switch (item) {
    case PredefinedItem::copy: return edit(WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedItem::cut: return edit(WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedItem::paste: return edit(WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedItem::select_all: return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedItem::undo: return edit(WEBKIT_EDITING_COMMAND_UNDO);
    case PredefinedItem::redo: return edit(WEBKIT_EDITING_COMMAND_REDO);
    // Quit, the show-all items and About act without a target window; About just has no parent
    // then.
    case PredefinedItem::quit: return handle_.exit(0);
    case PredefinedItem::show_all:
    case PredefinedItem::bring_all_to_front:
        for (ShellWindow* each : windows_()) each->present();
        return;
    case PredefinedItem::about:
        gtk_show_about_dialog(target ? target->gtk_window() : nullptr, "program-name",
                              handle_.context().package.name.c_str(), "version",
                              handle_.context().package.version.to_string().c_str(), nullptr);
        return;
    default: break;
    }
    // Everything below acts on one window, so a null target ends here.
    if (!target) return;
    GtkWindow* window = target->gtk_window();
    switch (item) {
    case PredefinedItem::minimize: gtk_window_iconify(window); break;
    case PredefinedItem::maximize: target->toggle_maximize(); break;
    case PredefinedItem::fullscreen:
        if (target->is_fullscreen()) gtk_window_unfullscreen(window);
        else gtk_window_fullscreen(window);
        break;
    // As the window's close button: the application decides (here: it hides).
    case PredefinedItem::close_window: gtk_window_close(window); break;
    case PredefinedItem::hide: (void)target->hide(); break;
    default: break;
    }
}

Expected<void> GtkMenus::set_app_menu(std::shared_ptr<MenuNode> menu) {
    app_menu_.show(std::move(menu));
    return {};
}

MenuWidgetContext GtkMenus::widget_context(const std::string& window_label, GtkAccelGroup* accelerators) {
    MenuWidgetContext context;
    context.on_activate = [this, window_label](const std::shared_ptr<MenuNode>& item) { activate(item, window_label); };
    context.carries_out = [this](PredefinedItem item) { return carries_out(item); };
    context.accelerators = accelerators;
    return context;
}

Expected<void> GtkMenus::set_window_menu(std::string_view window_label, std::shared_ptr<MenuNode> menu) {
    // An unknown label fails before any existing entry is touched.
    if (!window(window_label)) return make_error(ErrorKind::not_found, "no window labelled " + std::string(window_label));
    const std::string label(window_label);
    // Dropping the old entry clears the bar and destroys its IdleOnce, which removes any pending
    // rebuild of the old model.
    forget_window(label);
    WindowMenu entry;
    entry.rebuild_later = std::make_unique<IdleOnce>([this, label] { remake_window_menu(label); });
    // The callback keeps a raw pointer to this entry's IdleOnce. The unique_ptr keeps that address
    // stable when the entry is moved into the map.
    entry.shown = MenuObservation(std::move(menu), [later = entry.rebuild_later.get()] { later->schedule(); });
    window_menus_.emplace(label, std::move(entry));
    // The first bar is built at once; only later changes wait for idle.
    remake_window_menu(label);
    return {};
}

void GtkMenus::remake_window_menu(const std::string& label) {
    ShellWindow* target = window(label);
    const auto entry = window_menus_.find(label);
    // A window or entry that went before the idle callback ran is skipped.
    if (!target || entry == window_menus_.end()) return;
    GtkWidget* bar = gtk_menu_bar_new();
    // The label is bound into every click, so standard items act on this window rather than the
    // focused one, and shortcuts go into this window's group.
    fill_menu_shell(GTK_MENU_SHELL(bar), *entry->second.shown.node(), widget_context(label, target->accelerators()));
    target->set_menu_bar(bar);
}

void GtkMenus::forget_window(std::string_view window_label) {
    const auto entry = window_menus_.find(window_label);
    if (entry == window_menus_.end()) return;
    // The bar is removed only while the window still exists.
    if (ShellWindow* target = window(window_label)) target->set_menu_bar(nullptr);
    window_menus_.erase(entry);
}

Expected<void> GtkMenus::popup(std::string_view window_label, std::shared_ptr<MenuNode> menu,
                               std::optional<PhysicalPosition> at) {
    ShellWindow* target = window(window_label);
    if (!target) return make_error(ErrorKind::not_found, "no window labelled " + std::string(window_label));
    GtkWidget* anchor = GTK_WIDGET(target->web_view());
    GtkWidget* toplevel = GTK_WIDGET(target->gtk_window());
    GdkWindow* surface = gtk_widget_get_window(toplevel);
    // Positioning needs a shown window with a realized GDK surface.
    if (!target->is_visible() || !surface)
        return make_error(ErrorKind::unsupported, "window " + std::string(window_label) + " is not shown");
    if (popup_) gtk_widget_destroy(popup_.get());
    // Ours alone (no container holds a menu), until the next one replaces it.
    popup_ = glib::GObjectPtr<GtkWidget>::adopt(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
    // A pop-up is a picture of the menu when it opens; no shortcuts, as it
    // is gone again once it closes.
    fill_menu_shell(GTK_MENU_SHELL(popup_.get()), *menu, widget_context(std::string(window_label), nullptr));
    gtk_menu_attach_to_widget(GTK_MENU(popup_.get()), anchor, nullptr);
    gtk_widget_show_all(popup_.get());
    if (at) {
        const int scale = gtk_widget_get_scale_factor(anchor);
        int x = 0, y = 0;
        // at is in physical pixels of the web view. It is divided by the scale factor, truncating,
        // then translated into toplevel coordinates, because the rectangle is relative to the
        // toplevel's surface. Example: (300, 120) at scale 2 gives (150, 60); with the web view 30
        // pixels down, that is (150, 90).
        gtk_widget_translate_coordinates(anchor, toplevel, static_cast<int>(at->x / scale),
                                         static_cast<int>(at->y / scale), &x, &y);
        const GdkRectangle point{x, y, 1, 1};
        // A 1×1 rectangle with both gravities north-west puts the menu's top-left corner at the
        // point.
        gtk_menu_popup_at_rect(GTK_MENU(popup_.get()), surface, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                               nullptr);
    } else {
        // With no position, the menu opens at the pointer; there is no triggering event to pass.
        gtk_menu_popup_at_pointer(GTK_MENU(popup_.get()), nullptr);
    }
    return {};
}

}  // namespace corvane::shell::gtk
