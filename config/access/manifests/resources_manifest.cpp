// Resources the shell keeps for the page: closing one is granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup resources_group() { return rule_group("core:resources", "resources", {"close"}, {"close"}); }

}  // namespace corvane::config::access
