// What the notification plugin needs of the desktop: a notification server
// to show and close notices, the server's signals, and main-loop timers. The
// plugin keeps every rule and record; this interface only carries them.
//
// Everything here is asynchronous and runs on the main loop's thread: no call
// waits on the server, and every callback runs later on that loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/expected.hpp"

namespace corvane::shell::plugins::notification {

enum class Urgency : std::uint8_t { low = 0, normal = 1, critical = 2 };

// One notice as the server is to show it. The texts are final: whatever
// escaping the server's markup needs has been applied.
struct DesktopNotice {
    std::string app_name;
    std::string summary;
    std::string body;
    std::string icon;  // an icon-theme name, or empty
    std::vector<std::pair<std::string, std::string>> actions;  // key, label; in order
    std::uint32_t replaces_id = 0;                              // 0: a new notice
    std::int32_t expire_timeout_ms = -1;                        // -1: the server's default, 0: never
    std::optional<Urgency> urgency;
    std::optional<std::string> sound_name;
    bool suppress_sound = false;
};

// Why the server closed a notice, as its signal numbers them.
enum class CloseReason : std::uint32_t { expired = 1, dismissed = 2, closed = 3, undefined = 4 };

class DesktopNotifications {
public:
    struct Signals {
        // The server's id of the notice and the key of the action chosen
        // ("default" for a click on the notice itself).
        std::function<void(std::uint32_t, std::string)> action_invoked;
        std::function<void(std::uint32_t, CloseReason)> closed;
    };
    // Ends when destroyed; the callback never runs afterwards.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    virtual ~DesktopNotifications() = default;

    // Where the server's signals go from now on.
    virtual void watch(Signals signals) = 0;
    // The server's capabilities ("body-markup", "actions", ...); fails with
    // kind `unsupported` when no server is on the bus or there is no bus.
    virtual void capabilities(std::function<void(Expected<std::vector<std::string>>)> done) = 0;
    // Shows the notice; gives the server's id for it.
    virtual void notify(DesktopNotice notice, std::function<void(Expected<std::uint32_t>)> done) = 0;
    // Asks the server to close a notice; the server answers with its signal.
    virtual void close(std::uint32_t id) = 0;
    virtual std::unique_ptr<Timer> start_timer(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

// The freedesktop notification service on the session bus, or on the bus at
// `bus_address` when one is given. Connecting starts at once and never blocks.
std::unique_ptr<DesktopNotifications> connect_desktop_notifications(std::optional<std::string> bus_address = {});

}  // namespace corvane::shell::plugins::notification
