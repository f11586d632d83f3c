// The application's tray icons on the desktop: one status-notifier item on
// the session bus for each record. Hosts find every item at the same object
// path under its own bus name, and one connection can export a path only
// once, so each item has a connection of its own. A desktop without a
// session bus has no tray, and adding an item then fails.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/tray_icon.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/sni/dbus_menu.hpp"
#include "shell/platform/sni/status_notifier_item.hpp"
#include "shell/groups/menu/menu_node.hpp"
#include "shell/api/tray_registry.hpp"

namespace corvane::shell::gtk {

class TrayItems final : public TrayRegistry {
public:
    using MenuClick = std::function<void(const std::shared_ptr<MenuNode>&)>;
    using CarriesOut = std::function<bool(PredefinedItem)>;

    // `default_icon` is shown by items without an icon of their own;
    // `on_activate` runs on a primary click on any of them, `on_menu_item`
    // on a click in an item's menu.
    TrayItems(config::RgbaImage default_icon, std::function<void()> on_activate, MenuClick on_menu_item,
              CarriesOut carries_out);
    TrayItems(const TrayItems&) = delete;
    TrayItems& operator=(const TrayItems&) = delete;

    TrayIconRecord* find(std::string_view id) override;
    Expected<void> add(TrayIconRecord record, const std::optional<Image>& icon) override;
    void remove(std::string_view id) override;
    void set_tooltip(std::string_view id, std::optional<std::string> tooltip) override;
    void set_title(std::string_view id, std::optional<std::string> title) override;
    Expected<void> set_icon(std::string_view id, const std::optional<Image>& icon) override;
    void set_visible(std::string_view id, bool visible) override;
    Expected<void> set_menu(std::string_view id, std::shared_ptr<MenuNode> menu) override;
    void set_show_menu_on_left_click(std::string_view id, bool on_left) override;

private:
    // Closed when the item goes, which takes the item's name off the bus.
    class ItemBus {
    public:
        explicit ItemBus(glib::GObjectPtr<GDBusConnection> connection) : connection_(std::move(connection)) {}
        ItemBus(ItemBus&&) = default;
        ItemBus& operator=(ItemBus&&) = default;
        ~ItemBus();
        GDBusConnection* get() const { return connection_.get(); }

    private:
        glib::GObjectPtr<GDBusConnection> connection_;
    };
    struct Menu {
        std::unique_ptr<sni::DbusMenu> exported;
        std::vector<std::weak_ptr<MenuNode>> items;  // by the layout's numbers
        MenuObservation shown;  // goes first: no change reaches a half-gone menu
    };
    struct Entry {
        TrayIconRecord record;
        ItemBus bus;  // before the item and its menu, so they go first
        std::unique_ptr<sni::StatusNotifierItem> item;
        std::unique_ptr<Menu> menu;
    };
    static Expected<ItemBus> open_bus();
    config::RgbaImage icon_pixels(const std::optional<Image>& icon) const;
    Entry* entry(std::string_view id);
    void relayout(const std::string& id);
    void clicked(const std::string& id, int number);

    config::RgbaImage default_icon_;
    std::function<void()> on_activate_;
    MenuClick on_menu_item_;
    CarriesOut carries_out_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace corvane::shell::gtk
