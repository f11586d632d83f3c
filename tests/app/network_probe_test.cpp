// The probe against real loopback peers: a listener, a port with nobody
// listening, a listener whose queue is full (its SYNs are dropped, so the
// connect hangs until the probe gives up) and a name that cannot resolve.
#include "src/network_probe.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "src/unique_fd.hpp"

namespace corvane::app {
namespace {

using namespace std::chrono_literals;

std::size_t open_descriptor_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A TCP socket bound to a free loopback port; listening when a backlog is given.
struct LoopbackPort {
    UniqueFd fd;
    std::uint16_t port = 0;
};

LoopbackPort bind_loopback(std::optional<int> backlog) {
    LoopbackPort bound{UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), 0};
    if (!bound.fd) return bound;
    sockaddr_in address = loopback(0);
    if (::bind(bound.fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    socklen_t length = sizeof address;
    ::getsockname(bound.fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    bound.port = ntohs(address.sin_port);
    if (backlog && ::listen(bound.fd.get(), *backlog) != 0) return {};
    return bound;
}

// Starts a non-blocking connect; true when it completes within a short wait.
bool connects_soon(const UniqueFd& client, std::uint16_t port) {
    sockaddr_in address = loopback(port);
    if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd entry{.fd = client.get(), .events = POLLOUT, .revents = 0};
    return ::poll(&entry, 1, 200) == 1 && (entry.revents & POLLOUT) && !(entry.revents & (POLLERR | POLLHUP));
}

// A listener with a backlog of 0 and enough never-accepted clients that the
// next connect hangs. Fails the test when the queue cannot be filled.
struct FullListener {
    LoopbackPort listener;
    std::vector<UniqueFd> fillers;
};

FullListener fill_listener() {
    FullListener full{bind_loopback(0), {}};
    for (int i = 0; i < 16; ++i) {
        UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        const bool connected = connects_soon(client, full.listener.port);
        full.fillers.push_back(std::move(client));
        if (!connected) return full;  // the queue is full: this one hangs
    }
    ADD_FAILURE() << "the listener's queue never filled";
    return full;
}

struct ProbeTarget {
    std::string host;
    std::uint16_t port = 0;
    std::function<void()> keep_alive;  // holds the peer's sockets while probing
    const char* unavailable = nullptr;  // why this machine cannot host the peer
};

struct ProbeCase {
    const char* label;
    std::function<ProbeTarget()> make_target;
    bool reachable;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.label; }

class Probe : public testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, GivesTheOutcomeAndLeavesNoDescriptorOpen) {
    const ProbeCase& c = GetParam();
    const ProbeTarget target = c.make_target();
    if (target.unavailable) GTEST_SKIP() << target.unavailable;
    ASSERT_NE(target.port, 0) << "could not set up the peer";
    const std::size_t before = open_descriptor_count();
    EXPECT_EQ(probe_tcp(target.host, target.port, 300ms), c.reachable);
    EXPECT_EQ(open_descriptor_count(), before);
}

ProbeTarget listening() {
    auto peer = std::make_shared<LoopbackPort>(bind_loopback(16));
    return {"127.0.0.1", peer->port, [peer] {}};
}

ProbeTarget nobody_listening() {
    // Bound but not listening: the port stays ours and every connect is refused.
    auto peer = std::make_shared<LoopbackPort>(bind_loopback(std::nullopt));
    return {"127.0.0.1", peer->port, [peer] {}};
}

ProbeTarget full_queue() {
    auto peer = std::make_shared<FullListener>(fill_listener());
    return {"127.0.0.1", peer->listener.port, [peer] {}};
}

ProbeTarget listening_on_ipv6() {
    // The probe's socket must take the family of the address it connects to.
    auto peer = std::make_shared<UniqueFd>(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof address;
    if (!*peer || ::bind(peer->get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(peer->get(), 16) != 0 ||
        ::getsockname(peer->get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {"::1", 0, [] {}, "no IPv6 loopback on this machine"};
    return {"::1", ntohs(address.sin6_port), [peer] {}};
}

ProbeTarget unresolvable() { return {"nonexistent.invalid", 443, [] {}}; }

ProbeTarget listening_by_name() {
    auto peer = std::make_shared<LoopbackPort>(bind_loopback(16));
    return {"localhost", peer->port, [peer] {}};
}

INSTANTIATE_TEST_SUITE_P(
    NetworkProbe, Probe,
    testing::Values(ProbeCase{"Listening", listening, true}, ProbeCase{"ListeningByName", listening_by_name, true},
                    ProbeCase{"ListeningOnIpv6", listening_on_ipv6, true},
                    ProbeCase{"Refused", nobody_listening, false}, ProbeCase{"NoAnswer", full_queue, false},
                    ProbeCase{"Unresolvable", unresolvable, false},
                    ProbeCase{"NotAnAddress", [] { return ProbeTarget{"", 443, [] {}}; }, false}),
    [](const testing::TestParamInfo<ProbeCase>& tested) { return std::string(tested.param.label); });

// Signals during the wait must not end it early. The listener's queue is
// freed shortly after the probe starts, so the connect completes when the
// dropped SYN is sent again (about a second later) while SIGALRM keeps
// interrupting the wait; giving up at the first interruption would say false.
extern "C" void ignore_alarm(int) {}

TEST(NetworkProbe, InterruptedWaitsResumeUntilTheConnectCompletes) {
    FullListener full = fill_listener();
    ASSERT_NE(full.listener.port, 0);

    struct sigaction action {};
    action.sa_handler = ignore_alarm;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);

    // Keeps accepting, so that the fillers sent again do not fill the queue anew.
    std::atomic<bool> probing{true};
    std::thread drain([&] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        std::this_thread::sleep_for(100ms);
        std::vector<UniqueFd> accepted;
        while (probing) {
            pollfd entry{.fd = full.listener.fd.get(), .events = POLLIN, .revents = 0};
            if (::poll(&entry, 1, 10) == 1) accepted.emplace_back(::accept(full.listener.fd.get(), nullptr, nullptr));
        }
    });

    itimerval every_10ms{{0, 10'000}, {0, 10'000}};
    ::setitimer(ITIMER_REAL, &every_10ms, nullptr);
    const bool reachable = probe_tcp("127.0.0.1", full.listener.port, 4000ms);
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    probing = false;
    drain.join();
    ::sigaction(SIGALRM, &previous, nullptr);

    EXPECT_TRUE(reachable);
}

}  // namespace
}  // namespace corvane::app
