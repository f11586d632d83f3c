// Images: all granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup image_group() {
    // Both lists hold the same five names, so every command is granted; only their order differs.
    return rule_group("core:image", "image", {"from_bytes", "from_path", "new", "rgba", "size"},
                      {"new", "from_bytes", "from_path", "rgba", "size"});
}

}  // namespace corvane::config::access
