/*
 * Turns a MenuNode tree into a GMenu model for the GtkApplication, with one GSimpleAction per
 * clickable item registered on the application and referenced from the model as "app.<name>".
 * show() starts observing a tree and rebuilds at once; later changes to that tree only schedule a
 * rebuild through rebuild_later_. Each rebuild removes every action and accelerator the previous
 * build added, then empties and refills the same bar_ model, so the pointer model() hands out
 * stays the one GTK holds. A click reaches on_activate_ with the node, which the action holds only
 * weakly.
 */
#include "shell/platform/gtk/app_menu.hpp"

#include "shell/platform/gtk/menu_widgets.hpp"

namespace corvane::shell::gtk {

AppMenu::AppMenu(GtkApplication* app, Activate on_activate, CarriesOut carries_out)
    : app_(app),
      on_activate_(std::move(on_activate)),
      carries_out_(std::move(carries_out)),
      bar_(glib::GObjectPtr<GMenu>::adopt(g_menu_new())),
      rebuild_later_([this] { rebuild(); }) {}

// The observation ends first so no change can schedule a rebuild during teardown; then every
// action this menu added is taken off the application with its shortcuts.
AppMenu::~AppMenu() {
    shown_.reset();
    forget_actions();
}

void AppMenu::show(std::shared_ptr<MenuNode> menu) {
    shown_ = MenuObservation(std::move(menu), [this] { rebuild_later_.schedule(); });
    rebuild();
}

// An empty, null-terminated list clears the shortcuts bound to each action before its name is
// forgotten.
void AppMenu::forget_actions() {
    for (const auto& name : actions_) {
        g_action_map_remove_action(G_ACTION_MAP(app_), name.c_str());
        const std::string detailed = "app." + name;
        const char* none[] = {nullptr};
        gtk_application_set_accels_for_action(app_, detailed.c_str(), none);
    }
    actions_.clear();
}

// Actions go before the model is refilled, and because actions_ is cleared, numbering restarts:
// the first item after every rebuild is again "menu-item-1".
void AppMenu::rebuild() {
    forget_actions();
    g_menu_remove_all(bar_.get());
    if (shown_.node()) fill(bar_.get(), *shown_.node());
}

// The name comes from the count so far, so the third action of a build is "menu-item-3". Check
// items get a stateful action whose boolean state is checked(); the rest are stateless. An item is
// enabled only if the node is, and for a predefined item only if carries_out_ says that item can
// be carried out.
std::string AppMenu::add_action(const std::shared_ptr<MenuNode>& node) {
    const std::string name = "menu-item-" + std::to_string(actions_.size() + 1);
    auto action = glib::GObjectPtr<GSimpleAction>::adopt(
        node->kind() == MenuKind::check
            ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(node->checked()))
            : g_simple_action_new(name.c_str(), nullptr));
    g_simple_action_set_enabled(action.get(),
                                node->enabled() && (!node->predefined() || carries_out_(*node->predefined())));
    // Holds the node weakly, so an action does not keep a removed node alive; once the node is
    // gone, a click does nothing.
    struct Target {
        std::weak_ptr<MenuNode> node;
        Activate activate;
    };
    g_signal_connect_data(
        action.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
            const Target target = *static_cast<Target*>(data);
            if (auto alive = target.node.lock()) target.activate(alive);
        }),
        new Target{node, on_activate_}, +[](gpointer data, GClosure*) { delete static_cast<Target*>(data); },
        GConnectFlags{});
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action.get()));
    actions_.push_back(name);
    if (node->accelerator()) {
        guint key = 0;
        GdkModifierType modifiers{};
        // An accelerator text that maps to no key leaves key at 0, and the item then gets no
        // shortcut.
        accelerator_keys(*node->accelerator(), &key, &modifiers);
        if (key) {
            const auto accel = glib::CharsPtr::adopt(gtk_accelerator_name(key, modifiers));
            const char* accels[] = {accel.get(), nullptr};
            gtk_application_set_accels_for_action(app_, ("app." + name).c_str(), accels);
        }
    }
    return "app." + name;
}

// Items between separators collect in one section, and a section is appended only if it holds
// items, so leading, trailing or doubled separators add nothing: [A, sep, sep, B] yields two
// sections. A node with items becomes a submenu filled recursively, with its own sections.
void AppMenu::fill(GMenu* into, const MenuNode& menu) {
    // Separators split a menu model into sections.
    auto section = glib::GObjectPtr<GMenu>::adopt(g_menu_new());
    const auto close_section = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0)
            g_menu_append_section(into, nullptr, G_MENU_MODEL(section.get()));
        section = glib::GObjectPtr<GMenu>::adopt(g_menu_new());
    };
    for (const auto& node : menu.items()) {
        if (node->is_separator()) {
            close_section();
            continue;
        }
        if (node->holds_items()) {
            auto submenu = glib::GObjectPtr<GMenu>::adopt(g_menu_new());
            fill(submenu.get(), *node);
            g_menu_append_submenu(section.get(), node->text().c_str(), G_MENU_MODEL(submenu.get()));
            continue;
        }
        const std::string action = add_action(node);
        g_menu_append(section.get(), node->text().c_str(), action.c_str());
    }
    close_section();
}

}  // namespace corvane::shell::gtk
