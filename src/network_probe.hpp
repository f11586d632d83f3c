// Whether a TCP server accepts a connection, found out without sending a byte.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace corvane::app {

// Resolves the host and connects to its addresses in the resolver's order
// until one accepts. The timeout is one budget for all the connection attempts
// (the name lookup itself is not bounded by it); an address that refuses or is
// unreachable right away leaves the rest of the budget to the next one.
// Every failure gives false; every socket is closed before returning.
bool probe_tcp(std::string_view host, std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace corvane::app
