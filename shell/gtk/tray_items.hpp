// The application's tray icons on the desktop: one status-notifier item on
// the session bus for each record. The bus is opened on the first item; a
// desktop without one has no tray, and adding an item then fails.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/tray_icon.hpp"
#include "shell/glib/gobject_ptr.hpp"
#include "shell/sni/status_notifier_item.hpp"
#include "shell/tray_registry.hpp"

namespace corvane::shell::gtk {

class TrayItems final : public TrayRegistry {
public:
    // `default_icon` is shown by items without an icon of their own;
    // `on_activate` runs on a primary click on any of them.
    TrayItems(config::RgbaImage default_icon, std::function<void()> on_activate);
    TrayItems(const TrayItems&) = delete;
    TrayItems& operator=(const TrayItems&) = delete;

    TrayIconRecord* find(std::string_view id) override;
    Expected<void> add(TrayIconRecord record, const std::optional<Image>& icon) override;
    void remove(std::string_view id) override;
    void set_tooltip(std::string_view id, std::optional<std::string> tooltip) override;
    void set_title(std::string_view id, std::optional<std::string> title) override;
    Expected<void> set_icon(std::string_view id, const std::optional<Image>& icon) override;
    void set_visible(std::string_view id, bool visible) override;

private:
    struct Entry {
        TrayIconRecord record;
        std::unique_ptr<sni::StatusNotifierItem> item;
    };
    Expected<GDBusConnection*> bus();
    config::RgbaImage icon_pixels(const std::optional<Image>& icon) const;
    Entry* entry(std::string_view id);

    config::RgbaImage default_icon_;
    std::function<void()> on_activate_;
    glib::GObjectPtr<GDBusConnection> session_bus_;
    // The items talk over the bus, so they are declared after it and go first.
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace corvane::shell::gtk
