// The event group: pages listen to named events and emit them to every web
// view or to one. Arguments:
//   listen   {event, handler}          -> listener id
//   unlisten {event, eventId}          -> null
//   emit     {event, payload?}         -> null
//   emit_to  {target, event, payload?} -> null; target is a web view label
// A listener receives {event, id, payload} through its page's event script.
#include "shell/core_groups.hpp"
#include "shell/event_bus.hpp"
#include "shell/native_window.hpp"
#include "shell/scripts/embedded_scripts.hpp"

namespace corvane::shell {
namespace {

// The name must be a string and pass check_event_name. A failed check is reported against the
// "event" argument.
Expected<std::string> read_event_name(const Request& request) {
    auto name = read_string_arg(request, "event");
    if (!name) return Error{name.error()};
    if (auto checked = check_event_name(*name); !checked) return argument_error(request, "event", checked.error());
    return name;
}

// Only a JSON integer passes. A missing key, null, a string, or a float such as 1.0 all give
// "expected a whole number".
Expected<std::int64_t> read_integer_arg(const Request& request, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return Error{value.error()};
    if (!value->has_value() || !(*value)->is_number_integer())
        return argument_error(request, key, "expected a whole number");
    return (*value)->get<std::int64_t>();
}

class EventGroup final : public Plugin, public PageState {
public:
    // When a page goes away, the bus drops what it holds for that web view label.
    void forget_page(std::string_view webview_label) override { bus_.forget_web_view(webview_label); }

    std::string_view name() const override { return "event"; }

    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kEventsScript)}; }

    // Returns false for a command this group does not know, without answering. Every known command
    // answers exactly once, with a value or an error.
    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        Expected<Json> result = Json(nullptr);
        if (command == "listen") result = listen(request);
        else if (command == "unlisten") result = unlisten(request);
        else if (command == "emit") result = emit(request, app, false);
        else if (command == "emit_to") result = emit(request, app, true);
        else return false;
        respond(request.responder, result);
        return true;
    }

private:
    Expected<Json> listen(const Request& request) {
        auto event = read_event_name(request);
        if (!event) return Error{event.error()};
        auto handler = read_integer_arg(request, "handler");
        if (!handler) return Error{handler.error()};
        // The listener keeps both labels, so emit can later find the window to deliver to. The
        // bus's id for it goes back to the page.
        return Json(bus_.listen(Listener{*event, request.webview_label, request.window_label, *handler}));
    }

    Expected<Json> unlisten(const Request& request) {
        auto event = read_event_name(request);
        if (!event) return Error{event.error()};
        auto id = read_integer_arg(request, "eventId");
        if (!id) return Error{id.error()};
        // Removal is keyed by the sending web view's label as well as by event and id.
        bus_.unlisten(request.webview_label, *event, *id);
        return Json(nullptr);
    }

    Expected<Json> emit(const Request& request, AppHandle& app, bool targeted) {
        // For emit_to the target is read before the event, so a missing target is the error
        // reported first.
        std::optional<std::string> target;
        if (targeted) {
            auto label = read_string_arg(request, "target");
            if (!label) return Error{label.error()};
            target = std::move(*label);
        }
        auto event = read_event_name(request);
        if (!event) return Error{event.error()};
        auto payload = read_json_arg(request, "payload");
        if (!payload) return Error{payload.error()};

        std::vector<std::string> gone;
        // With no target, every listener of the event is visited; with one, the bus narrows the
        // set by that label.
        for (const auto& [id, listener] : bus_.listeners_of(*event, target)) {
            auto* window = dynamic_cast<NativeWindow*>(app.window(listener.window_label));
            // A listener whose window no longer exists is skipped. Its window label is collected
            // and forgotten only after the loop, not while the bus's listeners are being walked.
            if (!window) {
                gone.push_back(listener.window_label);
                continue;
            }
            // Without a payload argument, listeners receive null.
            const Json delivered{{"event", *event}, {"id", id}, {"payload", payload->value_or(nullptr)}};
            window->deliver_event(listener.handler, delivered.dump());
        }
        for (const auto& label : gone) bus_.forget_window(label);
        return Json(nullptr);
    }

    EventBus bus_;
};

}  // namespace

std::unique_ptr<Plugin> make_event_group() { return std::make_unique<EventGroup>(); }

}  // namespace corvane::shell
