// A keyboard shortcut of a menu item: modifiers and one key, parsed from the
// page's text ("CmdOrCtrl+Shift+S", "Alt+F4", "Ctrl+Plus").
#pragma once

#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell {

struct Accelerator {
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
    // The key's X keysym name, which every desktop toolkit here reads:
    // "q" for a letter (lower case), "5", "F5", "Return", "plus", "Page_Up".
    std::string key;

    // The shortcut as it reads in a menu, modifiers first: "Ctrl+Shift+S".
    std::string text() const;
    bool operator==(const Accelerator&) const = default;
};

// Modifiers (any case): Ctrl, Control, CmdOrCtrl, CommandOrControl, Shift,
// Alt, Option, Super, Cmd, Command, Meta; then one key: a letter, a digit,
// F1 to F24, or a named key (Enter, Escape, Space, Tab, Backspace, Delete,
// Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right, Plus, Minus, ...).
Expected<Accelerator> parse_accelerator(std::string_view text);

}  // namespace corvane::shell
