/*
 * Reads monitors, the pointer position and the theme from GDK and GTK, and turns GDK's logical
 * coordinates into device pixels by multiplying them by the integer scale factor of the monitor
 * concerned.
 */
#include "shell/platform/gtk/desktop_query.hpp"

#include "shell/platform/glib/gobject_ptr.hpp"


namespace corvane::shell::gtk {
namespace {

// Widened to long before multiplying; a logical {10, 20, 800, 600} at scale 2 becomes {20, 40,
// 1600, 1200}.
PhysicalRect scaled(const GdkRectangle& logical, int scale) {
    return PhysicalRect{{static_cast<long>(logical.x) * scale, static_cast<long>(logical.y) * scale},
                        {static_cast<long>(logical.width) * scale, static_cast<long>(logical.height) * scale}};
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

Monitor monitor_of(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{};
    GdkRectangle work_area{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    // A monitor that reports no model gets no name rather than an empty one.
    const char* model = gdk_monitor_get_model(monitor);
    return Monitor{model ? std::optional<std::string>(model) : std::nullopt, scaled(geometry, scale),
                   static_cast<double>(scale), scaled(work_area, scale)};
}

std::optional<Monitor> monitor_if_any(GdkMonitor* monitor) {
    return monitor ? std::optional<Monitor>(monitor_of(monitor)) : std::nullopt;
}

// Indices whose monitor comes back null are skipped, so the result can be shorter than the count
// GDK reports.
std::vector<Monitor> monitors_of(GdkDisplay* display) {
    std::vector<Monitor> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) monitors.push_back(monitor_of(monitor));
    return monitors;
}

// Without a seat or pointer the default position is returned. The position is scaled by the
// monitor under the pointer, or by 1 if none is found there: x 100 on a scale-2 monitor gives 200.
PhysicalPosition cursor_on(GdkDisplay* display) {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return {};
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    const long scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    return PhysicalPosition{x * scale, y * scale};
}

// The name checks are exact, so "Adwaita-Dark" counts as light unless prefer_dark is set.
Theme theme_from(bool prefer_dark, std::string_view theme_name) {
    return prefer_dark || ends_with(theme_name, "-dark") || ends_with(theme_name, ":dark") ? Theme::Dark
                                                                                             : Theme::Light;
}

// Null settings give Light; a missing theme name is read as empty, which leaves only prefer_dark
// to make it dark.
Theme theme_of(GtkSettings* settings) {
    if (!settings) return Theme::Light;
    gboolean prefer_dark = FALSE;
    glib::CharsPtr name;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", name.out(), nullptr);
    return theme_from(prefer_dark, name ? name.get() : "");
}

}  // namespace corvane::shell::gtk
