// The bundle of the nine built-in groups' default sets: no permissions of its
// own, only qualified references, in the order the policy names them.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup core_bundle() {
    AccessGroup group;
    group.manifest_key = "core";
    PermissionSet defaults = permission_set(
        "default", {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                    "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                    "core:tray:default"});
    group.manifest.default_set = std::move(defaults);
    return group;
}

}  // namespace corvane::config::access
