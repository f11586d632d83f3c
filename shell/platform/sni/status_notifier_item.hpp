// The tray icon on Linux desktops: an item on the session bus that tray hosts
// (panels, docks) find through the desktop's status-notifier watcher. The item
// works with no host present and registers whenever a watcher (re)appears.
//
// Create, use and destroy it on the thread whose default main context drives
// the bus connection (the GTK main thread); its callback runs there too.
#pragma once

#include "common/expected.hpp"
#include "config/tray_icon.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace corvane::shell::sni {

class StatusNotifierItem {
public:
    struct Options {
        std::string id;                    // the tray icon's id, e.g. "main"; not empty
        std::optional<std::string> title;  // the item's title; unset: empty
        std::string tooltip;               // hover text; empty: none
        config::RgbaImage icon;            // pixels are copied, the image need not outlive the call
        std::function<void()> on_activate; // a primary click on the icon; may be empty
    };

    // Exports the item on `bus` under a name of its own and registers it with
    // the watcher whenever one is present. Fails on an unusable icon or when
    // the bus refuses the object or the name.
    static Expected<std::unique_ptr<StatusNotifierItem>> create(GDBusConnection* bus, Options options);

    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    void set_tooltip(std::string tooltip);
    void set_title(std::optional<std::string> title);
    Expected<void> set_icon(const config::RgbaImage& icon);
    // Hosts hide a passive item; it stays on the bus.
    void set_visible(bool visible);
    // Whether the item offers a menu at protocol::kMenuPath (the caller
    // exports it there, on the same connection), and whether a primary click
    // should open it rather than activate the item.
    void set_menu(bool has_menu, bool opens_on_primary_click);

    const std::string& id() const;
    // The well-known name the item holds on the bus (what hosts are told).
    const std::string& bus_name() const;

private:
    class State;
    explicit StatusNotifierItem(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace corvane::shell::sni
