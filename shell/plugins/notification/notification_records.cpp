/*
 * Reads and checks the page's JSON arguments into notification options, channels, action types and
 * id lists, and turns options and channels back into JSON records. Each reader stops at the first
 * bad value and reports it through argument_error with a path built by field, such as
 * "notifications[2].title" or "types[0].actions[1].id". A member that is null counts as absent
 * throughout.
 */
#include "shell/plugins/notification/notification_records.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::shell::plugins::notification {
namespace {

// The field `name` of an object the page sent under `key`, for error texts.
std::string field(std::string_view key, std::string_view name) {
    // With key "options" and name "title" the result is "options.title"; read_channel passes an
    // empty key, which gives just "title".
    return key.empty() ? std::string(name) : std::string(key) + "." + std::string(name);
}

// Treating null like a missing member makes {"body": null} the same as leaving body out.
const Json* member(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// An absent value gives an empty optional; anything other than a string is an error that names the
// type found.
Expected<std::optional<std::string>> optional_text(const Request& request, const Json& object, std::string_view key,
                                                   std::string_view name) {
    const Json* value = member(object, name);
    if (!value) return std::optional<std::string>{};
    if (!value->is_string()) return argument_error(request, field(key, name), std::string("expected a string, found ") + value->type_name());
    return std::optional<std::string>{value->get<std::string>()};
}

Expected<std::string> required_text(const Request& request, const Json& object, std::string_view key,
                                    std::string_view name) {
    auto value = optional_text(request, object, key, name);
    if (!value) return value.failure();
    if (!*value) return argument_error(request, field(key, name), "missing required key");
    return **value;
}

// An absent flag reads as false.
Expected<bool> flag(const Request& request, const Json& object, std::string_view key, std::string_view name) {
    const Json* value = member(object, name);
    if (!value) return false;
    if (!value->is_boolean()) return argument_error(request, field(key, name), std::string("expected a boolean, found ") + value->type_name());
    return value->get<bool>();
}

// Icon and sound names of the desktop's themes: never a path or an address.
bool is_theme_name(std::string_view name) {
    // Names of at most 255 characters, not starting with a dot, made only of letters, digits, '-',
    // '_' and '.'. "dialog-information" passes; "a/b" fails on the slash, and ".hidden" fails on
    // the leading dot.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// Unlike icon, which is dropped without an error, a sound that is not a theme name rejects the
// request.
Expected<std::optional<std::string>> theme_name(const Request& request, const Json& object, std::string_view key,
                                                std::string_view name) {
    auto value = optional_text(request, object, key, name);
    if (!value || !*value) return value;
    if (!is_theme_name(**value)) return argument_error(request, field(key, name), "expected a sound-theme name");
    return value;
}

// An absent value is allowed, but a present empty string is an error.
Expected<std::optional<std::string>> non_empty(const Request& request, const Json& object, std::string_view key,
                                               std::string_view name) {
    auto value = optional_text(request, object, key, name);
    if (value && *value && (*value)->empty()) return argument_error(request, field(key, name), "must not be empty");
    return value;
}

// Only integers from 1 to the int32 maximum pass; 0, -5, 1.5 and 2147483648 are all rejected.
Expected<std::int32_t> positive_id(const Request& request, const Json& value, const std::string& key) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
        return argument_error(request, key, "expected a whole number from 1 to 2147483647");
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// {at: milliseconds since the epoch} or {in: milliseconds from now}.
Expected<std::optional<Clock::time_point>> read_schedule(const Request& request, const Json& options,
                                                         std::string_view key, Clock::time_point now) {
    const Json* schedule = member(options, "schedule");
    if (!schedule) return std::optional<Clock::time_point>{};
    const std::string name = field(key, "schedule");
    if (!schedule->is_object()) return argument_error(request, name, "expected an object with `at` or `in`");
    const Json* at = member(*schedule, "at");
    const Json* in = member(*schedule, "in");
    // Giving both `at` and `in`, or neither, is an error.
    if ((at == nullptr) == (in == nullptr)) return argument_error(request, name, "expected exactly one of `at` and `in`");
    const Json& value = at ? *at : *in;
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        return argument_error(request, name, "expected a number of milliseconds");
    const double ms = value.get<double>();
    const double now_ms = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    // With now_ms 1000, `at` 1500 and `in` 500 both give a delay of 500.
    const double delay = at ? ms - now_ms : ms;
    // A delay above kLongestDelay is rejected. A negative delay, from a past `at` or a negative
    // `in`, is clamped to zero, so the notice is due now.
    if (delay > static_cast<double>(kLongestDelay.count()))
        return argument_error(request, name, "more than 24 days ahead");
    const auto due = now + std::chrono::milliseconds(static_cast<std::int64_t>(std::max(delay, 0.0)));
    // The millisecond sum is converted back to Clock's own duration to fit the stored time point.
    return std::optional<Clock::time_point>{std::chrono::time_point_cast<Clock::duration>(due)};
}

// normal is named "default", the same text read_channel accepts for it.
const char* importance_name(Importance importance) {
    switch (importance) {
        case Importance::low: return "low";
        case Importance::high: return "high";
        case Importance::normal: break;
    }
    return "default";
}

Json or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

// Fields are read in a fixed order, and the first invalid one ends the read with its error. id is
// optional, title is required, and body defaults to empty.
Expected<NotificationOptions> read_notification_options(const Request& request, const Json& options,
                                                        std::string_view key, Clock::time_point now) {
    if (!options.is_object()) return argument_error(request, key, std::string("expected an object, found ") + options.type_name());
    NotificationOptions read;
    if (const Json* id = member(options, "id")) {
        auto value = positive_id(request, *id, field(key, "id"));
        if (!value) return value.failure();
        read.id = *value;
    }
    auto title = required_text(request, options, key, "title");
    if (!title) return title.failure();
    read.title = std::move(*title);
    auto body = optional_text(request, options, key, "body");
    if (!body) return body.failure();
    read.body = body->value_or("");
    // As a browser shows a notification whose icon cannot be fetched: an
    // address or a path is not fetched, and the notice goes without an icon.
    auto icon = optional_text(request, options, key, "icon");
    if (!icon) return icon.failure();
    // An icon that is not a theme name is dropped without an error, so the notice shows with no
    // icon.
    if (*icon && is_theme_name(**icon)) read.icon = *icon;
    using Text = std::optional<std::string> NotificationOptions::*;
    // tag, channelId and actionTypeId share the non-empty rule through member pointers.
    for (const auto& [name, target] : {std::pair<const char*, Text>{"tag", &NotificationOptions::tag},
                                       {"channelId", &NotificationOptions::channel_id},
                                       {"actionTypeId", &NotificationOptions::action_type_id}}) {
        auto value = non_empty(request, options, key, name);
        if (!value) return value.failure();
        read.*target = std::move(*value);
    }
    auto sound = theme_name(request, options, key, "sound");
    if (!sound) return sound.failure();
    read.sound = *sound;
    using Flag = bool NotificationOptions::*;
    for (const auto& [name, target] : {std::pair<const char*, Flag>{"silent", &NotificationOptions::silent},
                                       {"requireInteraction", &NotificationOptions::require_interaction}}) {
        auto value = flag(request, options, key, name);
        if (!value) return value.failure();
        read.*target = *value;
    }
    // data is kept as given and returned unchanged by describe.
    if (const Json* data = member(options, "data")) read.data = *data;
    auto at = read_schedule(request, options, key, now);
    if (!at) return at.failure();
    read.at = *at;
    return read;
}

// Absent text fields appear as null. schedule appears only when at is set, which is never the case
// for shown records, because at is cleared before showing.
Json describe(std::int32_t id, const NotificationOptions& options) {
    Json record{{"id", id},
                {"title", options.title},
                {"body", options.body},
                {"icon", or_null(options.icon)},
                {"tag", or_null(options.tag)},
                {"channelId", or_null(options.channel_id)},
                {"actionTypeId", or_null(options.action_type_id)},
                {"sound", or_null(options.sound)},
                {"silent", options.silent},
                {"requireInteraction", options.require_interaction},
                {"data", options.data}};
    if (options.at)
        record["schedule"] = {{"at", std::chrono::duration_cast<std::chrono::milliseconds>(
                                         options.at->time_since_epoch()).count()}};
    return record;
}

Expected<Channel> read_channel(const Request& request) {
    // The whole payload must be a JSON object; errors here name "id" as the argument.
    const Json* args = std::get_if<Json>(&request.payload);
    if (!args || !args->is_object()) return argument_error(request, "id", "the arguments are not an object");
    Channel channel;
    auto id = required_text(request, *args, "", "id");
    if (!id) return id.failure();
    if (id->empty()) return argument_error(request, "id", "must not be empty");
    channel.id = std::move(*id);
    auto name = required_text(request, *args, "", "name");
    if (!name) return name.failure();
    channel.name = std::move(*name);
    auto description = optional_text(request, *args, "", "description");
    if (!description) return description.failure();
    channel.description = description->value_or("");
    auto importance = optional_text(request, *args, "", "importance");
    if (!importance) return importance.failure();
    // A missing importance means "default"; any other text outside the three names is an error.
    const std::string level = importance->value_or("default");
    if (level == "low") channel.importance = Importance::low;
    else if (level == "high") channel.importance = Importance::high;
    else if (level != "default") return argument_error(request, "importance", "expected \"low\", \"default\" or \"high\"");
    auto sound = theme_name(request, *args, "", "sound");
    if (!sound) return sound.failure();
    channel.sound = *sound;
    return channel;
}

Json describe(const Channel& channel) {
    return Json{{"id", channel.id},
                {"name", channel.name},
                {"description", channel.description},
                {"importance", importance_name(channel.importance)},
                {"sound", or_null(channel.sound)}};
}

// high maps to critical urgency; normal and any unlisted value map to normal.
Urgency urgency_of(Importance importance) {
    switch (importance) {
        case Importance::low: return Urgency::low;
        case Importance::high: return Urgency::critical;
        case Importance::normal: break;
    }
    return Urgency::normal;
}

Expected<std::vector<ActionType>> read_action_types(const Request& request) {
    auto types = read_json_arg(request, "types");
    if (!types) return types.failure();
    if (!*types || !(*types)->is_array()) return argument_error(request, "types", "expected an array of action types");
    std::vector<ActionType> read;
    // One bad type or action rejects the whole list, so nothing is registered.
    for (std::size_t i = 0; i < (*types)->size(); ++i) {
        const Json& type = (**types)[i];
        const std::string key = "types[" + std::to_string(i) + "]";
        if (!type.is_object()) return argument_error(request, key, "expected an object with `id` and `actions`");
        auto id = required_text(request, type, key, "id");
        if (!id) return id.failure();
        if (id->empty()) return argument_error(request, field(key, "id"), "must not be empty");
        const Json* actions = member(type, "actions");
        if (!actions || !actions->is_array()) return argument_error(request, field(key, "actions"), "expected an array");
        ActionType entry{std::move(*id), {}};
        for (std::size_t j = 0; j < actions->size(); ++j) {
            const Json& action = (*actions)[j];
            const std::string action_key = field(key, "actions[" + std::to_string(j) + "]");
            if (!action.is_object()) return argument_error(request, action_key, "expected an object with `id` and `title`");
            auto action_id = required_text(request, action, action_key, "id");
            if (!action_id) return action_id.failure();
            // "default" is the desktop's name for a click on the notice itself.
            if (action_id->empty() || *action_id == "default")
                return argument_error(request, field(action_key, "id"), "must be a non-empty name other than \"default\"");
            auto title = required_text(request, action, action_key, "title");
            if (!title) return title.failure();
            entry.actions.push_back({std::move(*action_id), std::move(*title)});
        }
        read.push_back(std::move(entry));
    }
    return read;
}

// Duplicate ids are kept, which does no harm because callers only erase by id; an empty array
// gives an empty list.
Expected<std::vector<std::int32_t>> read_ids(const Request& request, std::string_view key) {
    auto ids = read_json_arg(request, key);
    if (!ids) return ids.failure();
    if (!*ids || !(*ids)->is_array()) return argument_error(request, key, "expected an array of ids");
    std::vector<std::int32_t> read;
    for (const Json& id : **ids) {
        auto value = positive_id(request, id, std::string(key));
        if (!value) return value.failure();
        read.push_back(*value);
    }
    return read;
}

}  // namespace corvane::shell::plugins::notification
