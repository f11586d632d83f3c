// The process: exiting and restarting are granted.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup process_group() { return rule_group("process", "process", {"exit", "restart"}, {"exit", "restart"}); }

}  // namespace corvane::config::access
