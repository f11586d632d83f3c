#include "shell/platform/gtk/tray_items.hpp"

#include <gio/gio.h>

#include "shell/platform/gtk/tray_menu.hpp"
#include "shell/platform/sni/item_protocol.hpp"

namespace corvane::shell::gtk {

TrayItems::TrayItems(config::RgbaImage default_icon, std::function<void()> on_activate, MenuClick on_menu_item,
                     CarriesOut carries_out)
    : default_icon_(default_icon),
      on_activate_(std::move(on_activate)),
      on_menu_item_(std::move(on_menu_item)),
      carries_out_(std::move(carries_out)) {}

TrayItems::ItemBus::~ItemBus() {
    if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
}

Expected<TrayItems::ItemBus> TrayItems::open_bus() {
    glib::ErrorPtr error;
    const auto address = glib::CharsPtr::adopt(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    glib::GObjectPtr<GDBusConnection> connection;
    if (address)
        connection = glib::GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
            address.get(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, error.out()));
    if (!connection) return make_error("no session bus: " + std::string(error ? error.get()->message : "unknown error"));
    return ItemBus(std::move(connection));
}

config::RgbaImage TrayItems::icon_pixels(const std::optional<Image>& icon) const {
    if (!icon) return default_icon_;
    return config::RgbaImage{icon->width(), icon->height(), icon->rgba()};
}

TrayItems::Entry* TrayItems::entry(std::string_view id) {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

TrayIconRecord* TrayItems::find(std::string_view id) {
    Entry* found = entry(id);
    return found ? &found->record : nullptr;
}

Expected<void> TrayItems::add(TrayIconRecord record, const std::optional<Image>& icon) {
    if (entries_.contains(record.id())) return make_error("a tray icon with id " + record.id() + " exists");
    auto connection = open_bus();
    if (!connection) return connection.failure();
    sni::StatusNotifierItem::Options options;
    options.id = record.id();
    options.title = record.title();
    options.tooltip = record.tooltip().value_or("");
    options.icon = icon_pixels(icon);
    options.on_activate = on_activate_;
    auto item = sni::StatusNotifierItem::create(connection->get(), std::move(options));
    if (!item) return item.failure();
    std::string id = record.id();
    entries_.emplace(std::move(id), Entry{std::move(record), std::move(*connection), std::move(*item), nullptr});
    return {};
}

void TrayItems::remove(std::string_view id) {
    if (const auto it = entries_.find(id); it != entries_.end()) entries_.erase(it);
}

void TrayItems::set_tooltip(std::string_view id, std::optional<std::string> tooltip) {
    Entry* found = entry(id);
    if (!found) return;
    found->item->set_tooltip(tooltip.value_or(""));
    found->record.set_tooltip(std::move(tooltip));
}

void TrayItems::set_title(std::string_view id, std::optional<std::string> title) {
    Entry* found = entry(id);
    if (!found) return;
    found->item->set_title(title);
    found->record.set_title(std::move(title));
}

Expected<void> TrayItems::set_icon(std::string_view id, const std::optional<Image>& icon) {
    Entry* found = entry(id);
    if (!found) return make_error("no tray icon with id " + std::string(id));
    return found->item->set_icon(icon_pixels(icon));
}

void TrayItems::set_visible(std::string_view id, bool visible) {
    Entry* found = entry(id);
    if (!found) return;
    found->item->set_visible(visible);
    found->record.set_visible(visible);
}

}  // namespace corvane::shell::gtk

namespace corvane::shell::gtk {

Expected<void> TrayItems::set_menu(std::string_view id, std::shared_ptr<MenuNode> menu) {
    Entry* found = entry(id);
    if (!found) return make_error(ErrorKind::not_found, "no tray icon with id " + std::string(id));
    found->menu.reset();
    if (menu) {
        const std::string name(id);
        TrayMenuLayout layout = tray_menu_layout(menu, carries_out_);
        auto exported = sni::DbusMenu::create(found->bus.get(), sni::protocol::kMenuPath, std::move(layout.root),
                                              [this, name](int number) { clicked(name, number); });
        if (!exported) return exported.failure();
        auto shown = std::make_unique<Menu>();
        shown->exported = std::move(*exported);
        shown->items = std::move(layout.items);
        // Hosts read the menu when it opens, so the layout follows each change at once.
        shown->shown = MenuObservation(std::move(menu), [this, name] { relayout(name); });
        found->menu = std::move(shown);
    }
    found->item->set_menu(found->menu != nullptr, found->record.show_menu_on_left_click());
    return {};
}

void TrayItems::set_show_menu_on_left_click(std::string_view id, bool on_left) {
    Entry* found = entry(id);
    if (!found) return;
    found->record.set_show_menu_on_left_click(on_left);
    found->item->set_menu(found->menu != nullptr, on_left);
}

void TrayItems::relayout(const std::string& id) {
    Entry* found = entry(id);
    if (!found || !found->menu) return;
    TrayMenuLayout layout = tray_menu_layout(found->menu->shown.node(), carries_out_);
    found->menu->items = std::move(layout.items);
    found->menu->exported->set_layout(std::move(layout.root));
}

void TrayItems::clicked(const std::string& id, int number) {
    Entry* found = entry(id);
    if (!found || !found->menu || number <= 0 || static_cast<std::size_t>(number) >= found->menu->items.size()) return;
    auto item = found->menu->items[static_cast<std::size_t>(number)].lock();
    if (item && !item->holds_items() && !item->is_separator() && on_menu_item_) on_menu_item_(item);
}

}  // namespace corvane::shell::gtk
