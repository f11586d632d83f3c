// A tray item's menu on the session bus, as tray hosts read it: the
// com.canonical.dbusmenu interface at the item's menu path, on the item's own
// connection (hosts ask the item's bus name for it). The layout is handed in
// whole each time it changes; hosts hear of a new one through LayoutUpdated.
//
// Create, use and destroy it on the thread whose default main context drives
// the connection; the click callback runs there too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/expected.hpp"

typedef struct _GDBusConnection GDBusConnection;

namespace corvane::shell::sni {

struct MenuEntry {
    std::string label;
    bool separator = false;
    bool enabled = true;
    bool checkmark = false;  // a check item, shown with `checked`
    bool checked = false;
    // Modifiers then the key, as hosts spell them: {"Control", "Shift", "q"}.
    std::vector<std::string> shortcut;
    bool submenu = false;  // shows `children` as a submenu, even when empty
    std::vector<MenuEntry> children;
};

class DbusMenu {
public:
    // Entries are numbered depth first from 1 in the order given; the root,
    // whose own texts are not shown, is 0.
    using Click = std::function<void(int id)>;

    static Expected<std::unique_ptr<DbusMenu>> create(GDBusConnection* bus, const char* path, MenuEntry root,
                                                      Click on_click);
    ~DbusMenu();
    DbusMenu(const DbusMenu&) = delete;
    DbusMenu& operator=(const DbusMenu&) = delete;

    void set_layout(MenuEntry root);

private:
    class State;
    explicit DbusMenu(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace corvane::shell::sni
