/*
 * Each accessor dynamic_casts the generic Window to ShellWindow and returns null or false for any
 * other implementation, so callers may probe any window.
 */
#include "shell/platform/gtk/native_access.hpp"

#include "shell/platform/gtk/shell_window.hpp"

namespace corvane::shell::gtk {

GtkWindow* gtk_window_of(Window& window) {
    auto* own = dynamic_cast<ShellWindow*>(&window);
    return own ? own->gtk_window() : nullptr;
}

WebKitWebView* web_view_of(Window& window) {
    auto* own = dynamic_cast<ShellWindow*>(&window);
    return own ? own->web_view() : nullptr;
}

bool drop_onto(Window& window, const std::vector<std::string>& uris, PhysicalPosition where) {
    auto* own = dynamic_cast<ShellWindow*>(&window);
    if (own) own->receive_drop(uris, where);
    // The result reports only whether the cast succeeded, not what the window did with the drop.
    return own != nullptr;
}

GtkWidget* menu_bar_of(Window& window) {
    auto* own = dynamic_cast<ShellWindow*>(&window);
    return own ? own->menu_bar() : nullptr;
}

}  // namespace corvane::shell::gtk
