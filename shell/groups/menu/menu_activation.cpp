#include "shell/groups/menu/menu_desktop.hpp"

namespace corvane::shell {

void activate_menu_item(AppHandle& app, MenuNode& item) {
    if (!item.enabled() || item.holds_items() || item.is_separator()) return;
    Json payload{{"id", item.id()}};
    if (item.kind() == MenuKind::check) {
        (void)item.set_checked(!item.checked());
        payload["checked"] = item.checked();
    }
    // The shell's own menu (no owner) has no page to tell.
    if (!item.owner().empty()) app.emit(kMenuClickEvent, payload, std::string_view(item.owner()));
}

}  // namespace corvane::shell
