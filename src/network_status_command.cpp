/*
 * Answers whether the web application's host accepts a TCP connection. The host is taken from the
 * configured address, and the probe is skipped when no host can be had.
 */
#include "src/network_status_command.hpp"

#include "config/identity.hpp"
#include "url/url.hpp"
#include "src/network_probe.hpp"

namespace corvane::app {

std::string network_probe_host() {
    const auto address = url::parse_url(config::web_app_address());
    return address ? address->host.value_or("") : std::string();
}

void get_network_status(shell::Request& request) {
    const std::string host = network_probe_host();
    const bool reachable = !host.empty() && probe_tcp(host, NETWORK_PROBE_PORT, NETWORK_PROBE_TIMEOUT);
    request.responder.resolve_json(reachable ? "true" : "false");
}

}  // namespace corvane::app
