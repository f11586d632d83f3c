#include "src/network_probe.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include "src/unique_fd.hpp"

namespace corvane::app {
namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

AddrInfoList resolve(std::string_view host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string host_text(host);
    const std::string port_text = std::to_string(port);
    if (::getaddrinfo(host_text.c_str(), port_text.c_str(), &hints, &list) != 0) return nullptr;
    return AddrInfoList(list);
}

UniqueFd open_probe_socket(const addrinfo& address) {
    UniqueFd socket_fd(::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                address.ai_protocol));
    if (!socket_fd) return {};
#ifdef SO_NOSIGPIPE
    // Where the platform has no per-send flag, the socket itself must not raise
    // a broken-pipe signal. (Nothing is sent here, but the socket stays sound.)
    const int on = 1;
    if (::setsockopt(socket_fd.get(), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0) return {};
#endif
    return socket_fd;
}

// Whole milliseconds left, rounded down, at least 1 and at most what poll takes.
int poll_timeout_ms(Clock::duration remaining) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count();
    return static_cast<int>(std::clamp<long long>(ms, 1, INT_MAX));
}

// Waits for a connect in progress until it completes or the deadline passes.
bool wait_until_connected(int socket_fd, Clock::time_point deadline) {
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) return false;
        pollfd entry{.fd = socket_fd, .events = POLLOUT, .revents = 0};
        const int ready = ::poll(&entry, 1, poll_timeout_ms(deadline - now));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (ready == 0) continue;
        if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Collect the pending error so the socket is left clean; whatever
            // it is, the connection did not come about.
            int pending = 0;
            socklen_t length = sizeof pending;
            ::getsockopt(socket_fd, SOL_SOCKET, SO_ERROR, &pending, &length);
            return false;
        }
        return (entry.revents & POLLOUT) != 0;
    }
}

bool connect_once(const addrinfo& address, Clock::time_point deadline) {
    const UniqueFd socket_fd = open_probe_socket(address);
    if (!socket_fd) return false;
    if (::connect(socket_fd.get(), address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) return false;
    return wait_until_connected(socket_fd.get(), deadline);
}

}  // namespace

bool probe_tcp(std::string_view host, std::uint16_t port, std::chrono::milliseconds timeout) {
    const AddrInfoList addresses = resolve(host, port);
    if (!addresses) return false;
    const auto deadline = Clock::now() + timeout;
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        if (connect_once(*address, deadline)) return true;
        if (Clock::now() >= deadline) return false;
    }
    return false;
}

}  // namespace corvane::app
