// What the page sends and gets back: a notification's options, channels and
// action types, read from the page's JSON and written back as records.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/request.hpp"
#include "shell/plugins/notification/desktop_notifications.hpp"

namespace corvane::shell::plugins::notification {

using Clock = std::chrono::system_clock;

// Timers run on the main loop, which counts in 32-bit milliseconds.
inline constexpr std::chrono::milliseconds kLongestDelay{INT32_MAX};

struct NotificationOptions {
    std::optional<std::int32_t> id;  // the page's own id; the plugin picks one when missing
    std::string title;
    std::string body;
    std::optional<std::string> icon;  // only an icon-theme name is kept
    std::optional<std::string> tag;
    std::optional<std::string> channel_id;
    std::optional<std::string> action_type_id;
    std::optional<std::string> sound;
    bool silent = false;
    bool require_interaction = false;
    Json data;                              // kept and given back as sent
    std::optional<Clock::time_point> at;    // scheduled: shown at this time
};

// Reads one notification's options (an object) found under `key` of the request.
Expected<NotificationOptions> read_notification_options(const Request& request, const Json& options,
                                                        std::string_view key, Clock::time_point now);

// The record get_active, get_pending and the events give.
Json describe(std::int32_t id, const NotificationOptions& options);

enum class Importance { low, normal, high };

struct Channel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::normal;
    std::optional<std::string> sound;
};

Expected<Channel> read_channel(const Request& request);
Json describe(const Channel& channel);
Urgency urgency_of(Importance importance);

struct Action {
    std::string id;
    std::string title;
};
struct ActionType {
    std::string id;
    std::vector<Action> actions;
};

Expected<std::vector<ActionType>> read_action_types(const Request& request);

// The ids under `key`: an array of whole numbers.
Expected<std::vector<std::int32_t>> read_ids(const Request& request, std::string_view key);

}  // namespace corvane::shell::plugins::notification
