// The standard menu items whose action the desktop carries out itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::shell {

enum class PredefinedItem {
    about, bring_all_to_front, close_window, copy, cut, fullscreen, hide, hide_others, maximize, minimize, paste,
    quit, redo, select_all, separator, services, show_all, undo,
};

// The page's name of the item ("select_all"); nothing for an unknown name.
std::optional<PredefinedItem> predefined_item_named(std::string_view name);
std::string_view predefined_item_name(PredefinedItem item);
// The item's text where the page gives none; `app_name` goes into About,
// Hide and Quit.
std::string predefined_item_text(PredefinedItem item, std::string_view app_name);

}  // namespace corvane::shell
