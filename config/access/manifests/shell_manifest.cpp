// The shell plugin: opening a link is granted; starting programs is not.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup shell_group() {
    return rule_group("shell", "shell", {"execute", "kill", "open", "spawn", "stdin_write"}, {"open"});
}

}  // namespace corvane::config::access
