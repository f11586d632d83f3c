// Notifications: every command granted. The three behind the web notification
// interface carry the main-window grants twice, as the resolved policy names
// them from two places; the repetition admits nothing more.
#include "config/access/access_group.hpp"

#include <algorithm>
#include <array>

namespace corvane::config::access {

AccessGroup notification_group() {
    AccessGroup group = rule_group(
        "notification", "notification",
        {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
         "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
         "register_listener", "remove_active", "request_permission", "show"},
        {"is_permission_granted", "request_permission", "notify", "register_action_types", "register_listener",
         "cancel", "get_pending", "remove_active", "get_active", "check_permissions", "show", "batch",
         "list_channels", "delete_channel", "create_channel", "permission_state"});
    for (auto& granted : group.granted) {
        static constexpr std::array<std::string_view, 3> kWebNotificationCommands = {"is_permission_granted", "notify", "request_permission"};
        if (std::find(kWebNotificationCommands.begin(), kWebNotificationCommands.end(), granted.name) !=
            kWebNotificationCommands.end())
            granted.copies = 2;
    }
    return group;
}

}  // namespace corvane::config::access
