// A tray icon as the shell keeps it: its id, texts and the settings a page
// may record. The desktop's status-notifier object is made from this record
// by the tray backend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/tray_icon.hpp"
#include "shell/api/app_handle.hpp"

namespace corvane::shell {

class TrayIconRecord final : public TrayIcon {
public:
    explicit TrayIconRecord(std::string id) : id_(std::move(id)) {}
    explicit TrayIconRecord(const config::TrayIconDefinition& definition)
        : id_(definition.id.value_or(std::string(config::kDefaultTrayId))),
          tooltip_(definition.tooltip),
          title_(definition.title),
          icon_as_template_(definition.iconAsTemplate),
          show_menu_on_left_click_(definition.showMenuOnLeftClick) {}

    const std::string& id() const override { return id_; }
    const std::optional<std::string>& tooltip() const { return tooltip_; }
    const std::optional<std::string>& title() const { return title_; }
    bool visible() const { return visible_; }
    // Kept only: the desktop's tray protocol has no template images and no
    // files of the shell's own to place.
    bool icon_as_template() const { return icon_as_template_; }
    bool show_menu_on_left_click() const { return show_menu_on_left_click_; }
    const std::optional<std::string>& temp_dir_path() const { return temp_dir_path_; }

    void set_tooltip(std::optional<std::string> tooltip) { tooltip_ = std::move(tooltip); }
    void set_title(std::optional<std::string> title) { title_ = std::move(title); }
    void set_visible(bool visible) { visible_ = visible; }
    void set_icon_as_template(bool as_template) { icon_as_template_ = as_template; }
    void set_show_menu_on_left_click(bool on_left) { show_menu_on_left_click_ = on_left; }
    void set_temp_dir_path(std::optional<std::string> path) { temp_dir_path_ = std::move(path); }

private:
    std::string id_;
    std::optional<std::string> tooltip_;
    std::optional<std::string> title_;
    bool visible_ = true;
    bool icon_as_template_ = false;
    bool show_menu_on_left_click_ = true;
    std::optional<std::string> temp_dir_path_;
};

}  // namespace corvane::shell
