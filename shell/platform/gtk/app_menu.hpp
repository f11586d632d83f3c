// The application's menu as GTK offers it: a menu model with actions of the
// application, which desktops that show application menus themselves put in
// their panel. It follows the model it shows, remade when the loop is idle.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/groups/menu/menu_node.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/idle_once.hpp"

namespace corvane::shell::gtk {

class AppMenu {
public:
    using Activate = std::function<void(const std::shared_ptr<MenuNode>&)>;
    using CarriesOut = std::function<bool(PredefinedItem)>;

    AppMenu(GtkApplication* app, Activate on_activate, CarriesOut carries_out);
    ~AppMenu();
    AppMenu(const AppMenu&) = delete;
    AppMenu& operator=(const AppMenu&) = delete;

    // What the application gives GTK as its menu bar; its content follows show().
    GMenuModel* model() const { return G_MENU_MODEL(bar_.get()); }
    void show(std::shared_ptr<MenuNode> menu);
    const std::shared_ptr<MenuNode>& shown() const { return shown_.node(); }

private:
    void rebuild();
    void fill(GMenu* into, const MenuNode& menu);
    std::string add_action(const std::shared_ptr<MenuNode>& node);
    void forget_actions();

    GtkApplication* app_;
    Activate on_activate_;
    CarriesOut carries_out_;
    glib::GObjectPtr<GMenu> bar_;
    std::vector<std::string> actions_;
    IdleOnce rebuild_later_;
    MenuObservation shown_;  // goes first, so no change can reach a half-gone menu
};

}  // namespace corvane::shell::gtk
