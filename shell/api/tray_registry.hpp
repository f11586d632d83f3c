// The application's tray icons as the tray group reaches them. The group
// checks ids (unknown, taken) and keeps the recorded-only settings in the
// records; a backend puts items on the desktop and changes what it shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"
#include "shell/api/image.hpp"
#include "shell/api/tray_icon_record.hpp"

namespace corvane::shell {

class MenuNode;

class TrayRegistry {
public:
    virtual ~TrayRegistry() = default;

    virtual TrayIconRecord* find(std::string_view id) = 0;
    // Puts a new item on the desktop. Without an icon it shows the
    // application's tray image. The id is not in use (the group checked).
    virtual Expected<void> add(TrayIconRecord record, const std::optional<Image>& icon) = 0;
    virtual void remove(std::string_view id) = 0;

    // Each changes the record and what the desktop shows; the id exists.
    virtual void set_tooltip(std::string_view id, std::optional<std::string> tooltip) = 0;
    virtual void set_title(std::string_view id, std::optional<std::string> title) = 0;
    // No icon: back to the application's tray image.
    virtual Expected<void> set_icon(std::string_view id, const std::optional<Image>& icon) = 0;
    virtual void set_visible(std::string_view id, bool visible) = 0;
    // The item's menu, kept in step with later changes; none removes it.
    virtual Expected<void> set_menu(std::string_view id, std::shared_ptr<MenuNode> menu) = 0;
    // Whether a primary click opens the menu (where the host lets the item
    // say so) rather than activating the item.
    virtual void set_show_menu_on_left_click(std::string_view id, bool on_left) = 0;
};

}  // namespace corvane::shell
