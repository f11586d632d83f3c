/*
 * Maps each predefined menu action to the name the page uses and to a default label. Both name
 * lookups scan one table, so they stay inverse as long as each action appears in it once. The
 * label function spells out every action in a switch, putting the application's name into About,
 * Hide and Quit.
 */
#include "shell/groups/menu/predefined_item.hpp"

#include <utility>

namespace corvane::shell {
namespace {

// Both lookups scan this table linearly, so the order of entries does not affect results.
constexpr std::pair<PredefinedItem, std::string_view> kNames[] = {
    {PredefinedItem::about, "about"},           {PredefinedItem::bring_all_to_front, "bring_all_to_front"},
    {PredefinedItem::close_window, "close_window"}, {PredefinedItem::copy, "copy"},
    {PredefinedItem::cut, "cut"},               {PredefinedItem::fullscreen, "fullscreen"},
    {PredefinedItem::hide, "hide"},             {PredefinedItem::hide_others, "hide_others"},
    {PredefinedItem::maximize, "maximize"},     {PredefinedItem::minimize, "minimize"},
    {PredefinedItem::paste, "paste"},           {PredefinedItem::quit, "quit"},
    {PredefinedItem::redo, "redo"},             {PredefinedItem::select_all, "select_all"},
    {PredefinedItem::separator, "separator"},   {PredefinedItem::services, "services"},
    {PredefinedItem::show_all, "show_all"},     {PredefinedItem::undo, "undo"},
};

}  // namespace

// Names match exactly, case included: "select_all" yields select_all, while "Select_all" yields
// nullopt.
std::optional<PredefinedItem> predefined_item_named(std::string_view name) {
    for (const auto& [item, item_name] : kNames)
        if (item_name == name) return item;
    return std::nullopt;
}

// An action absent from the table yields an empty view.
std::string_view predefined_item_name(PredefinedItem item) {
    for (const auto& [known, name] : kNames)
        if (known == item) return name;
    return {};
}

// app_name is copied once so it can be concatenated; for example, app_name "Notes" gives "Quit
// Notes" for quit.
std::string predefined_item_text(PredefinedItem item, std::string_view app_name) {
    const std::string app(app_name);
    switch (item) {
    case PredefinedItem::about: return "About " + app;
    case PredefinedItem::bring_all_to_front: return "Bring All to Front";
    case PredefinedItem::close_window: return "Close Window";
    case PredefinedItem::copy: return "Copy";
    case PredefinedItem::cut: return "Cut";
    case PredefinedItem::fullscreen: return "Toggle Full Screen";
    case PredefinedItem::hide: return "Hide " + app;
    case PredefinedItem::hide_others: return "Hide Others";
    case PredefinedItem::maximize: return "Maximize";
    case PredefinedItem::minimize: return "Minimize";
    case PredefinedItem::paste: return "Paste";
    case PredefinedItem::quit: return "Quit " + app;
    case PredefinedItem::redo: return "Redo";
    case PredefinedItem::select_all: return "Select All";
    // A separator has no label.
    case PredefinedItem::separator: return "";
    case PredefinedItem::services: return "Services";
    case PredefinedItem::show_all: return "Show All";
    case PredefinedItem::undo: return "Undo";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "";
}

}  // namespace corvane::shell
