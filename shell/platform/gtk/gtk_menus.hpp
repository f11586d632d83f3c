// Menus on GTK: the application's menu, a menu bar in a window, pop-ups, and
// the standard items carried out on the window they act on. Clicks on the
// page's own items go back to the page through activate_menu_item.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/groups/menu/menu_desktop.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/app_menu.hpp"
#include "shell/platform/gtk/idle_once.hpp"
#include "shell/platform/gtk/menu_widgets.hpp"
#include "shell/platform/gtk/shell_window.hpp"

namespace corvane::shell::gtk {

class GtkMenus final : public MenuDesktop {
public:
    // The windows that menus act on, by label, in label order.
    using Windows = std::function<std::vector<ShellWindow*>()>;

    GtkMenus(GtkApplication* app, AppHandle& handle, Windows windows);
    ~GtkMenus() override;

    bool carries_out(PredefinedItem item) const override;
    Expected<void> set_app_menu(std::shared_ptr<MenuNode> menu) override;
    Expected<void> set_window_menu(std::string_view window_label, std::shared_ptr<MenuNode> menu) override;
    Expected<void> popup(std::string_view window_label, std::shared_ptr<MenuNode> menu,
                         std::optional<PhysicalPosition> at) override;

    GMenuModel* app_menu_model() const { return app_menu_.model(); }
    // A click from any menu of this application; `window` is the one whose
    // menu it was, if any (else the focused window, else "main").
    void activate(const std::shared_ptr<MenuNode>& item, const std::string& window_label = {});
    // The window went: its menu bar with it.
    void forget_window(std::string_view window_label);

private:
    struct WindowMenu {
        std::unique_ptr<IdleOnce> rebuild_later;
        MenuObservation shown;  // goes before the rebuild it schedules
    };
    ShellWindow* window(std::string_view label) const;
    ShellWindow* target_window(const std::string& label) const;
    void carry_out(PredefinedItem item, ShellWindow* target);
    void remake_window_menu(const std::string& label);
    MenuWidgetContext widget_context(const std::string& window_label, GtkAccelGroup* accelerators);

    GtkApplication* app_;
    AppHandle& handle_;
    Windows windows_;
    AppMenu app_menu_;
    std::map<std::string, WindowMenu, std::less<>> window_menus_;
    glib::GObjectPtr<GtkWidget> popup_;
};

}  // namespace corvane::shell::gtk
