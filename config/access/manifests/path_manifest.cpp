// Path resolution and path operations: all granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup path_group() {
    return rule_group(
        "core:path", "path",
        {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
        {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"});
}

}  // namespace corvane::config::access
