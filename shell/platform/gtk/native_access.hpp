// Reaching the GTK objects behind a shell window, for code that is itself
// tied to this backend (its tests, a later GTK-only feature).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/api/geometry.hpp"
#include "shell/api/window.hpp"

namespace corvane::shell::gtk {

// Null when the window is not one of this backend's.
GtkWindow* gtk_window_of(Window& window);
WebKitWebView* web_view_of(Window& window);
// Hands the window a drop of `uris` at a point of its web view, as a drop
// from the desktop arrives; false when the window is not one of this backend's.
bool drop_onto(Window& window, const std::vector<std::string>& uris, PhysicalPosition where);
// The menu bar the page set on the window; null when it has none.
GtkWidget* menu_bar_of(Window& window);

}  // namespace corvane::shell::gtk
