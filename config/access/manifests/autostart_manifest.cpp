// The start-at-login entry: every command granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup autostart_group() {
    return rule_group("autostart", "autostart", {"disable", "enable", "is_enabled"}, {"enable", "disable", "is_enabled"});
}

}  // namespace corvane::config::access
