// Events between the page and the native side: all granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup event_group() {
    return rule_group("core:event", "event", {"emit", "emit_to", "listen", "unlisten"},
                      {"listen", "unlisten", "emit", "emit_to"});
}

}  // namespace corvane::config::access
