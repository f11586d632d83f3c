// Whether the web application's server can be reached.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "shell/api/request.hpp"

namespace corvane::app {

inline constexpr std::uint16_t NETWORK_PROBE_PORT = 443;
inline constexpr std::chrono::milliseconds NETWORK_PROBE_TIMEOUT = std::chrono::seconds(3);

// The host of the web application's address; empty if that address is unusable.
std::string network_probe_host();

// Answers true when the host accepts a TCP connection on the probe port within
// the timeout, false otherwise; never an error. Runs to completion on the
// calling thread, so it holds it for as long as the lookup and the wait take.
void get_network_status(shell::Request& request);

}  // namespace corvane::app
