// What the built-in commands read of a window, in device pixels.
#include "shell/platform/gtk/desktop_query.hpp"
#include "shell/platform/gtk/shell_window.hpp"

namespace corvane::shell::gtk {
namespace {

Error not_shown(const std::string& label) { return make_error("window " + label + " has not been shown yet"); }

}  // namespace

PhysicalSize ShellWindow::inner_size() const { return web_view_size(); }

Expected<PhysicalSize> ShellWindow::outer_size() const {
    GdkWindow* window = gdk_window();
    if (!window) return not_shown(label_);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    return PhysicalSize{static_cast<long>(frame.width) * scale(), static_cast<long>(frame.height) * scale()};
}

Expected<PhysicalPosition> ShellWindow::outer_position() const {
    GdkWindow* window = gdk_window();
    if (!window) return not_shown(label_);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    return PhysicalPosition{static_cast<long>(frame.x) * scale(), static_cast<long>(frame.y) * scale()};
}

// The content area is the web view, so its origin on the desktop is the
// window's inner position.
Expected<PhysicalPosition> ShellWindow::inner_position() const {
    GdkWindow* window = gdk_window();
    if (!window) return not_shown(label_);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    const PhysicalPosition offset = web_view_position();
    return PhysicalPosition{static_cast<long>(x) * scale() + offset.x, static_cast<long>(y) * scale() + offset.y};
}

PhysicalPosition ShellWindow::web_view_position() const {
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(web_view_->widget(), window_.get(), 0, 0, &x, &y)) return {};
    return PhysicalPosition{static_cast<long>(x) * scale(), static_cast<long>(y) * scale()};
}

PhysicalSize ShellWindow::web_view_size() const {
    GtkAllocation area{};
    gtk_widget_get_allocation(web_view_->widget(), &area);
    return PhysicalSize{static_cast<long>(area.width) * scale(), static_cast<long>(area.height) * scale()};
}

bool ShellWindow::has_state(GdkWindowState flag) const {
    GdkWindow* window = gdk_window();
    return window && (gdk_window_get_state(window) & flag) != 0;
}

bool ShellWindow::is_maximized() const { return gtk_window_is_maximized(gtk_window()); }
bool ShellWindow::is_minimized() const { return has_state(GDK_WINDOW_STATE_ICONIFIED); }
bool ShellWindow::is_fullscreen() const { return has_state(GDK_WINDOW_STATE_FULLSCREEN); }
bool ShellWindow::is_always_on_top() const { return has_state(GDK_WINDOW_STATE_ABOVE); }
bool ShellWindow::is_focused() const { return gtk_window_has_toplevel_focus(gtk_window()); }
bool ShellWindow::is_decorated() const { return gtk_window_get_decorated(gtk_window()); }
bool ShellWindow::is_resizable() const { return gtk_window_get_resizable(gtk_window()); }
// GTK offers maximizing exactly when the window can be resized.
bool ShellWindow::is_maximizable() const { return is_resizable(); }
// A normal toplevel can always be minimized by the window manager; only
// dialog-like windows lose that, and this shell makes none.
bool ShellWindow::is_minimizable() const {
    return gtk_window_get_type_hint(gtk_window()) == GDK_WINDOW_TYPE_HINT_NORMAL;
}
bool ShellWindow::is_closable() const { return gtk_window_get_deletable(gtk_window()); }
bool ShellWindow::is_enabled() const { return gtk_widget_get_sensitive(window_.get()); }

Theme ShellWindow::theme() const { return theme_of(gtk_widget_get_settings(window_.get())); }

std::vector<Monitor> ShellWindow::monitors() const { return monitors_of(gtk_widget_get_display(window_.get())); }

std::optional<Monitor> ShellWindow::current_monitor() const {
    GdkWindow* window = gdk_window();
    if (!window) return std::nullopt;
    return monitor_if_any(gdk_display_get_monitor_at_window(gtk_widget_get_display(window_.get()), window));
}

std::optional<Monitor> ShellWindow::primary_monitor() const {
    return monitor_if_any(gdk_display_get_primary_monitor(gtk_widget_get_display(window_.get())));
}

PhysicalPosition ShellWindow::cursor_position() const { return cursor_on(gtk_widget_get_display(window_.get())); }

}  // namespace corvane::shell::gtk
