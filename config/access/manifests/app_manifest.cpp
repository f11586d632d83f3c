// The application group: identity and listeners are granted; hiding, showing,
// theming, the dock and the data stores are not.
#include "config/access/access_group.hpp"
#include "config/access/shell_version_command.hpp"

namespace corvane::config::access {

AccessGroup app_group() {
    return rule_group("core:app", "app",
                      {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
                       "identifier", "name", "register_listener", "remove_data_store", "remove_listener",
                       "set_app_theme", "set_dock_visibility", kShellVersionCommand, "version"},
                      {"version", "name", kShellVersionCommand, "identifier", "bundle_type", "register_listener",
                       "remove_listener"});
}

}  // namespace corvane::config::access
