// Menus: every command granted, the macOS application-menu ones included.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup menu_group() {
    // Both lists hold the same 22 names: the first in byte order, the second in an order of its
    // own. This includes the two "_for_nsapp" commands. A command added to the first list stays
    // ungranted unless the second names it too.
    return rule_group(
        "core:menu", "menu",
        {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
         "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
         "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
         "text"},
        {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
         "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
         "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"});
}

}  // namespace corvane::config::access
