/*
 * Puts the application's tray icons on the desktop as status-notifier items, each on a session-bus
 * connection of its own, and keeps them in step with their records. connect_to_desktop() and later
 * add() calls start open_bus() for each entry. on_bus_opened() checks that the entry still waits
 * for that very opening, and then put_on_desktop() builds the item from the record and shows any
 * menu that was asked for. Each setter updates the record and, once an item exists, the item as
 * well, so changes made while the bus is opening still show. Menus are re-laid out on each model
 * change, and clicks map back to nodes through the layout's numbers.
 */
#include "shell/platform/gtk/tray_items.hpp"

#include <gio/gio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <span>

#include "shell/platform/gtk/tray_menu.hpp"
#include "shell/platform/sni/item_protocol.hpp"

namespace corvane::shell::gtk {
namespace {

void say_no_tray(const std::string& reason) {
    // Flushed at once so the line is out even if the process ends soon after.
    std::fprintf(stderr, "no tray icon: %s\n", reason.c_str());
    std::fflush(stderr);
}

// The application's tray image is constant data of the program (4 MiB for a
// 1024-pixel image) and is read through once to make the copies hosts are
// offered. Its pages are handed back then instead of staying with the
// process for its whole run; should another icon need the image, they are
// read in again. Asking the kernel to reclaim them never changes what they
// hold, whatever memory they are.
void hand_back_pages(std::span<const std::uint8_t> bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    // Only whole pages inside the span are advised: the start is rounded up and the end rounded
    // down. With 4096-byte pages, 10000 bytes at address 5000 give first 8192 and end 12288, so
    // one page is advised; a span that covers no full page gives first >= end and nothing is done.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes.size()) / page * page;
    if (page > 0 && first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_PAGEOUT);
}

}  // namespace

// What the callback of one opening needs: who asked, for which icon, and the
// opening's cancellable, to tell it from a later opening for the same id.
struct TrayItems::OpeningCall {
    TrayItems* owner;
    std::string id;
    // A reference of its own, so comparing it with the entry's current opening still means
    // something after the entry has dropped or replaced that opening.
    glib::GObjectPtr<GCancellable> cancellable;
};

TrayItems::TrayItems(config::RgbaImage default_icon, std::function<void()> on_activate, MenuClick on_menu_item,
                     CarriesOut carries_out)
    : default_icon_(default_icon),
      on_activate_(std::move(on_activate)),
      on_menu_item_(std::move(on_menu_item)),
      carries_out_(std::move(carries_out)) {}

void TrayItems::connect_to_desktop() {
    // A second call does nothing; icons added afterwards are opened by add() because connected_ is
    // set.
    if (connected_) return;
    connected_ = true;
    for (auto& [id, entry] : entries_) open_bus(id, entry);
}

void TrayItems::open_bus(const std::string& id, Entry& entry) {
    glib::ErrorPtr error;
    // Only the address is looked up synchronously; a new connection is then made for it instead of
    // taking the shared session bus object, so the item gets a bus name of its own.
    const auto address = glib::CharsPtr::adopt(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!address) {
        say_no_tray(std::string("no session bus: ") + (error ? error.get()->message : "unknown error"));
        return;
    }
    // Assigning a new opening drops any earlier one, which calls that one off.
    entry.opening = Opening::adopt(g_cancellable_new());
    // Freed by on_bus_opened, which GIO runs once for this call whether it was cancelled or not.
    auto* call = new OpeningCall{this, id, glib::add_ref(entry.opening.get())};
    g_dbus_connection_new_for_address(address.get(),
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, entry.opening.get(), on_bus_opened, call);
}

void TrayItems::on_bus_opened(GObject*, GAsyncResult* result, gpointer data) {
    // Takes back ownership of the call, so it is freed on every return below.
    const std::unique_ptr<OpeningCall> call(static_cast<OpeningCall*>(data));
    glib::ErrorPtr error;
    // Finished before any check, so a connection that was made anyway is owned here and closed
    // when it goes out of scope on an early return.
    auto connection = ItemBus::adopt(g_dbus_connection_new_for_address_finish(result, error.out()));
    // Called off when the icon (or everything) went: the owner may be gone.
    if (g_cancellable_is_cancelled(call->cancellable.get())) return;
    Entry* found = call->owner->entry(call->id);
    // Only the entry whose opening is this call's cancellable takes the connection; a removed id,
    // or one re-added with a newer opening, drops it.
    if (!found || found->opening.get() != call->cancellable.get()) return;
    // The opening is over, so the entry no longer holds it.
    found->opening.reset();
    // On failure the entry stays recorded with no item, and nothing retries.
    if (!connection) {
        say_no_tray(std::string("no session bus: ") + (error ? error.get()->message : "unknown error"));
        return;
    }
    call->owner->put_on_desktop(call->id, *found, std::move(connection));
}

void TrayItems::put_on_desktop(const std::string& id, Entry& entry, ItemBus connection) {
    sni::StatusNotifierItem::Options options;
    // The item is built from what the record says now, including changes made while the bus was
    // opening.
    options.id = entry.record.id();
    options.title = entry.record.title();
    options.tooltip = entry.record.tooltip().value_or("");
    options.icon = icon_pixels(entry.icon);
    options.on_activate = on_activate_;
    auto item = sni::StatusNotifierItem::create(connection.get(), std::move(options));
    if (!item) {
        say_no_tray(item.error());
        return;
    }
    // The default image has been read into the item's options by now, so its pages can go back to
    // the kernel.
    if (!entry.icon) hand_back_pages(default_icon_.pixels);
    // Only a hidden record needs a call here.
    if (!entry.record.visible()) (*item)->set_visible(false);
    entry.bus = std::move(connection);
    entry.item = std::move(*item);
    // A menu set while the bus was opening is shown now; if that fails the item stays on the
    // desktop without a menu.
    if (entry.wanted_menu)
        if (auto shown = show_menu(id, entry); !shown) say_no_tray("its menu: " + shown.error());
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
    // Ids are unique: a duplicate is refused and the existing entry is left as it is.
    if (entries_.contains(record.id())) return make_error("a tray icon with id " + record.id() + " exists");
    std::string id = record.id();
    // The id is taken before the record is moved into the entry; menu, opening, bus, item and
    // shown menu all start empty.
    const auto it = entries_.emplace(std::move(id), Entry{std::move(record), icon, {}, {}, {}, nullptr, nullptr}).first;
    // Before connect_to_desktop() the entry is only recorded.
    if (connected_) open_bus(it->first, it->second);
    return {};
}

void TrayItems::remove(std::string_view id) {
    // Erasing destroys the entry in reverse field order: the shown menu and the item go before the
    // bus, and a pending opening is called off. An unknown id is ignored.
    if (const auto it = entries_.find(id); it != entries_.end()) entries_.erase(it);
}

void TrayItems::set_tooltip(std::string_view id, std::optional<std::string> tooltip) {
    Entry* found = entry(id);
    if (!found) return;
    // The item takes an empty string for no tooltip, while the record keeps nullopt.
    if (found->item) found->item->set_tooltip(tooltip.value_or(""));
    found->record.set_tooltip(std::move(tooltip));
}

void TrayItems::set_title(std::string_view id, std::optional<std::string> title) {
    Entry* found = entry(id);
    if (!found) return;
    if (found->item) found->item->set_title(title);
    found->record.set_title(std::move(title));
}

Expected<void> TrayItems::set_icon(std::string_view id, const std::optional<Image>& icon) {
    Entry* found = entry(id);
    if (!found) return make_error("no tray icon with id " + std::string(id));
    if (found->item) {
        // If the item refuses the icon, the record keeps its old icon, so record and item stay in
        // agreement.
        if (auto set = found->item->set_icon(icon_pixels(icon)); !set) return set;
        if (!icon) hand_back_pages(default_icon_.pixels);
    }
    // Without an item only the record changes; put_on_desktop() uses it later.
    found->icon = icon;
    return {};
}

void TrayItems::set_visible(std::string_view id, bool visible) {
    Entry* found = entry(id);
    if (!found) return;
    if (found->item) found->item->set_visible(visible);
    found->record.set_visible(visible);
}

}  // namespace corvane::shell::gtk

namespace corvane::shell::gtk {

// A menu given before the item is on the desktop is recorded and shown
// with the item.
Expected<void> TrayItems::set_menu(std::string_view id, std::shared_ptr<MenuNode> menu) {
    Entry* found = entry(id);
    if (!found) return make_error(ErrorKind::not_found, "no tray icon with id " + std::string(id));
    found->wanted_menu = std::move(menu);
    if (!found->item) return {};
    return show_menu(std::string(id), *found);
}

Expected<void> TrayItems::show_menu(const std::string& id, Entry& entry) {
    // Any shown menu is dropped first, so a null wanted_menu leaves the item with no menu.
    entry.menu.reset();
    if (entry.wanted_menu) {
        TrayMenuLayout layout = tray_menu_layout(entry.wanted_menu, carries_out_);
        auto exported = sni::DbusMenu::create(entry.bus.get(), sni::protocol::kMenuPath, std::move(layout.root),
                                              [this, id](int number) { clicked(id, number); });
        if (!exported) return exported.failure();
        auto shown = std::make_unique<Menu>();
        shown->exported = std::move(*exported);
        shown->items = std::move(layout.items);
        // Hosts read the menu when it opens, so the layout follows each change at once.
        shown->shown = MenuObservation(entry.wanted_menu, [this, id] { relayout(id); });
        entry.menu = std::move(shown);
    }
    // Tells the item whether it has a menu, and whether a left click should open it.
    entry.item->set_menu(entry.menu != nullptr, entry.record.show_menu_on_left_click());
    return {};
}

void TrayItems::set_show_menu_on_left_click(std::string_view id, bool on_left) {
    Entry* found = entry(id);
    if (!found) return;
    found->record.set_show_menu_on_left_click(on_left);
    // Without a shown menu the item is told it has none, whatever on_left says.
    if (found->item) found->item->set_menu(found->menu != nullptr, on_left);
}

void TrayItems::relayout(const std::string& id) {
    Entry* found = entry(id);
    if (!found || !found->menu) return;
    // The number table is replaced along with the layout, so clicks are read against the new
    // numbers.
    TrayMenuLayout layout = tray_menu_layout(found->menu->shown.node(), carries_out_);
    found->menu->items = std::move(layout.items);
    found->menu->exported->set_layout(std::move(layout.root));
}

void TrayItems::clicked(const std::string& id, int number) {
    Entry* found = entry(id);
    // Number 0 is the root, which is not a clickable entry; numbers at or beyond the table's size
    // are ignored.
    if (!found || !found->menu || number <= 0 || static_cast<std::size_t>(number) >= found->menu->items.size()) return;
    auto item = found->menu->items[static_cast<std::size_t>(number)].lock();
    // The node may be gone since the layout was made; submenus and separators are not reported as
    // clicks.
    if (item && !item->holds_items() && !item->is_separator() && on_menu_item_) on_menu_item_(item);
}

}  // namespace corvane::shell::gtk
