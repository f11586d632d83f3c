// Tray icons: every command granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup tray_group() {
    // Both lists hold the same 11 names, so every tray command is granted. The first list is in
    // byte order; the second follows its own order. Keep them matching when adding a command.
    return rule_group("core:tray", "tray",
                      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                       "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
                      {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
                       "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"});
}

}  // namespace corvane::config::access
