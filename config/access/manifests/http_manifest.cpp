// HTTP requests for the page: every command granted, with no URL scope, so the
// plugin itself refuses every http and https address.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup http_group() {
    return rule_group("http", "http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"},
                      {"fetch", "fetch_cancel", "fetch_send", "fetch_read_body", "fetch_cancel_body"});
}

}  // namespace corvane::config::access
