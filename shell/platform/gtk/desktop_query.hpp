// Monitors, the cursor and the theme as GDK and GTK report them, turned into
// device pixels.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string_view>
#include <vector>

#include "shell/api/geometry.hpp"

namespace corvane::shell::gtk {

Monitor monitor_of(GdkMonitor* monitor);
std::optional<Monitor> monitor_if_any(GdkMonitor* monitor);
std::vector<Monitor> monitors_of(GdkDisplay* display);
PhysicalPosition cursor_on(GdkDisplay* display);

// Dark when the settings ask for the dark variant, or the theme's name says
// it is one ("Adwaita-dark", "Adwaita:dark").
Theme theme_from(bool prefer_dark, std::string_view theme_name);
Theme theme_of(GtkSettings* settings);

}  // namespace corvane::shell::gtk
