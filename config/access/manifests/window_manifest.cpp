// Windows: the page may read window, monitor and cursor state and toggle
// maximizing; it may not show, hide, close, create, move or restyle windows.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup window_group() {
    // Of the 76 commands in the first list, 26 are granted, and no set_ command is among them.
    // is_always_on_top is granted while set_always_on_always_on_top, set_always_on_top and
    // set_always_on_bottom are not. For maximizing, only internal_toggle_maximize is granted;
    // toggle_maximize, maximize and unmaximize stay ungranted. Every granted name also appears in
    // the first list.
    return rule_group(
        "core:window", "window",
        {"available_monitors", "center", "close", "create", "current_monitor", "cursor_position", "destroy",
         "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
         "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
         "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
         "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
         "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
         "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
         "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
         "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
         "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow",
         "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
         "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
         "theme", "title", "toggle_maximize", "unmaximize", "unminimize"},
        {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
         "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
         "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title", "current_monitor",
         "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
         "is_always_on_top", "internal_toggle_maximize"});
}

}  // namespace corvane::config::access
