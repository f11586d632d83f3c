// The application's tray icons on the desktop: one status-notifier item on
// the session bus for each record. Hosts find every item at the same object
// path under its own bus name, and one connection can export a path only
// once, so each item has a connection of its own.
//
// Until connect_to_desktop() the icons are only recorded: the bus work waits
// until the first page has started loading, and a program that hands its
// start over to a running copy never shows an icon at all. From then on each
// item's connection opens in the background and the item appears once it is
// open; what the record says by then is what the item shows. A desktop
// without a session bus has no tray: that is said once on standard error for
// each icon, and the icons stay recorded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

    // Starts putting every recorded icon, and each one added later, on the
    // desktop; called once.
    void connect_to_desktop();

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
    using ItemBus = glib::ClosingConnectionPtr;
    // A connection being opened: dropping it calls the opening off.
    using Opening = glib::CallingOffPtr;
    struct Menu {
        std::unique_ptr<sni::DbusMenu> exported;
        std::vector<std::weak_ptr<MenuNode>> items;  // by the layout's numbers
        MenuObservation shown;  // goes first: no change reaches a half-gone menu
    };
    struct Entry {
        TrayIconRecord record;
        std::optional<Image> icon;  // nothing: the default icon
        std::shared_ptr<MenuNode> wanted_menu;  // shown once the item is on the desktop
        Opening opening;
        ItemBus bus;  // before the item and its menu, so they go first
        std::unique_ptr<sni::StatusNotifierItem> item;
        std::unique_ptr<Menu> menu;
    };
    struct OpeningCall;

    void open_bus(const std::string& id, Entry& entry);
    static void on_bus_opened(GObject*, GAsyncResult* result, gpointer call);
    void put_on_desktop(const std::string& id, Entry& entry, ItemBus connection);
    Expected<void> show_menu(const std::string& id, Entry& entry);
    config::RgbaImage icon_pixels(const std::optional<Image>& icon) const;
    Entry* entry(std::string_view id);
    void relayout(const std::string& id);
    void clicked(const std::string& id, int number);

    config::RgbaImage default_icon_;
    std::function<void()> on_activate_;
    MenuClick on_menu_item_;
    CarriesOut carries_out_;
    std::map<std::string, Entry, std::less<>> entries_;
    bool connected_ = false;
};

}  // namespace corvane::shell::gtk
