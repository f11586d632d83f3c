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

#include "config/tray_icon.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/sni/status_notifier_item.hpp"
#include "shell/api/tray_registry.hpp"

namespace corvane::shell::gtk {

class TrayItems final : public TrayRegistry {
public:
    // `default_icon` is shown by items without an icon of their own;
    // `on_activate` runs on a primary click on any of them.
    TrayItems(config::RgbaImage default_icon, std::function<void()> on_activate);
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

private:
    // Closed when the item goes, which takes the item's name off the bus.
    using ItemBus = glib::ClosingConnectionPtr;
    // A connection being opened: dropping it calls the opening off.
    using Opening = glib::CallingOffPtr;
    struct Entry {
        TrayIconRecord record;
        std::optional<Image> icon;  // nothing: the default icon
        Opening opening;
        ItemBus bus;  // before the item, so the item goes first
        std::unique_ptr<sni::StatusNotifierItem> item;
    };
    struct OpeningCall;

    void open_bus(const std::string& id, Entry& entry);
    static void on_bus_opened(GObject*, GAsyncResult* result, gpointer call);
    void put_on_desktop(Entry& entry, ItemBus connection);
    config::RgbaImage icon_pixels(const std::optional<Image>& icon) const;
    Entry* entry(std::string_view id);

    config::RgbaImage default_icon_;
    std::function<void()> on_activate_;
    std::map<std::string, Entry, std::less<>> entries_;
    bool connected_ = false;
};

}  // namespace corvane::shell::gtk
