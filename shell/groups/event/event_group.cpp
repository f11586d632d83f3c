// The event group: pages listen to named events and emit them to every web
// view or to one. Arguments:
//   listen   {event, handler}          -> listener id
//   unlisten {event, eventId}          -> null
//   emit     {event, payload?}         -> null
//   emit_to  {target, event, payload?} -> null; target is a web view label
// A listener receives {event, id, payload} through its page's event script.
#include "shell/groups/core_groups.hpp"
#include "shell/groups/event/listeners.hpp"
#include "generated/shell/groups/event/events_script.hpp"

namespace corvane::shell {
namespace {

Expected<std::string> read_event_name(const Request& request) {
    auto name = read_string_arg(request, "event");
    if (!name) return name.failure();
    if (auto checked = check_event_name(*name); !checked) return argument_error(request, "event", checked.error());
    return name;
}

Expected<std::int64_t> read_integer_arg(const Request& request, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    if (!value->has_value() || !(*value)->is_number_integer())
        return argument_error(request, key, "expected a whole number");
    return (*value)->get<std::int64_t>();
}

Expected<Json> listen(Request& request, AppHandle& app) {
    auto event = read_event_name(request);
    if (!event) return event.failure();
    return listen_to(request, app, *event);
}

Expected<Json> unlisten(Request& request, AppHandle& app) {
    auto event = read_event_name(request);
    if (!event) return event.failure();
    return stop_listening(request, app, *event);
}

}  // namespace

Expected<Json> listen_to(Request& request, AppHandle& app, const std::string& event) {
    auto handler = read_integer_arg(request, "handler");
    if (!handler) return handler.failure();
    return Json(app.event_bus().listen(Listener{event, request.webview_label, request.window_label, *handler}));
}

Expected<Json> stop_listening(Request& request, AppHandle& app, const std::string& event) {
    auto id = read_integer_arg(request, "eventId");
    if (!id) return id.failure();
    app.event_bus().unlisten(request.webview_label, event, *id);
    return Json(nullptr);
}

namespace {

Expected<Json> emit(Request& request, AppHandle& app, bool targeted) {
    std::optional<std::string> target;
    if (targeted) {
        auto label = read_string_arg(request, "target");
        if (!label) return label.failure();
        target = std::move(*label);
    }
    auto event = read_event_name(request);
    if (!event) return event.failure();
    auto payload = read_json_arg(request, "payload");
    if (!payload) return payload.failure();
    app.emit(*event, payload->value_or(nullptr), target);
    return Json(nullptr);
}

// The listeners live in the app's event bus, which forgets a page's
// listeners when the page goes.
class EventGroup final : public Plugin {
public:
    std::string_view name() const override { return "event"; }
    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kEventsScript)}; }
    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_ = CommandTable()
        .on("listen", listen)
        .on("unlisten", unlisten)
        .on("emit", [](Request& request, AppHandle& app) { return emit(request, app, false); })
        .on("emit_to", [](Request& request, AppHandle& app) { return emit(request, app, true); });
};

}  // namespace

std::unique_ptr<Plugin> make_event_group() { return std::make_unique<EventGroup>(); }

}  // namespace corvane::shell
