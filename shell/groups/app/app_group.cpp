// The app group: what the page may learn about the application itself, and
// listeners for the application's events (see app_events.hpp):
//   register_listener {event, handler} -> listener id; the event is one of app_events::kAll
//   remove_listener   {event, eventId} -> null
// A listener hears {event, id, payload} through the page's event script,
// like a listener of the event group.
#include <functional>
#include <map>

#include "config/access/shell_version_command.hpp"
#include "generated/shell/api/shell_version.hpp"
#include "shell/groups/app/app_events.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/groups/event/listeners.hpp"

namespace corvane::shell {
namespace {

Expected<std::string> read_app_event(const Request& request) {
    auto event = read_string_arg(request, "event");
    if (!event) return event.failure();
    for (std::string_view known : app_events::kAll)
        if (known == *event) return event;
    return argument_error(request, "event", "not an application event: " + *event);
}

Expected<Json> register_listener(Request& request, AppHandle& app) {
    auto event = read_app_event(request);
    if (!event) return event.failure();
    return listen_to(request, app, *event);
}

Expected<Json> remove_listener(Request& request, AppHandle& app) {
    auto event = read_app_event(request);
    if (!event) return event.failure();
    return stop_listening(request, app, *event);
}

class AppGroup final : public Plugin {
public:
    std::string_view name() const override { return "app"; }

    const CommandTable& commands() const override { return commands_; }

private:
    template <class Read>
    static CommandTable::Answering reading(Read read) {
        return [read](Request&, AppHandle& app) -> Expected<Json> { return read(app.context()); };
    }

    CommandTable commands_ = CommandTable()
        .on("name", reading([](const config::AppContext& c) { return Json(c.package.name); }))
        .on("version", reading([](const config::AppContext& c) { return Json(c.package.version.to_string()); }))
        .on("identifier", reading([](const config::AppContext& c) { return Json(c.config.bundleIdentifier); }))
        // The program runs from wherever it was built or copied; it knows
        // no package format of its own to name.
        .on("bundle_type", reading([](const config::AppContext&) { return Json(nullptr); }))
        .on(std::string(config::kShellVersionCommand),
            reading([](const config::AppContext&) { return Json(std::string(kShellVersion)); }))
        .on("register_listener", register_listener)
        .on("remove_listener", remove_listener);
};

}  // namespace

std::unique_ptr<Plugin> make_app_group() { return std::make_unique<AppGroup>(); }

}  // namespace corvane::shell
