// Monitors and the cursor, as the requesting window's display sees them.
#include "shell/groups/geometry_json.hpp"
#include "shell/groups/window/window_commands.hpp"

namespace corvane::shell {

const WindowCommandTable& window_desktop_commands() {
    static const WindowCommandTable kCommands = {
        {"available_monitors",
         [](NativeWindow& w, const Request&) -> Expected<Json> {
             Json all = Json::array();
             for (const auto& monitor : w.monitors()) all.push_back(monitor_json(monitor));
             return all;
         }},
        {"current_monitor",
         [](NativeWindow& w, const Request&) -> Expected<Json> { return monitor_json(w.current_monitor()); }},
        {"primary_monitor",
         [](NativeWindow& w, const Request&) -> Expected<Json> { return monitor_json(w.primary_monitor()); }},
        // Arguments: {x, y} in device pixels on the desktop; null when the
        // point is on no monitor.
        {"monitor_from_point",
         [](NativeWindow& w, const Request& request) -> Expected<Json> {
             auto point = read_point_args(request);
             if (!point) return point.failure();
             return monitor_json(monitor_containing(w.monitors(), *point));
         }},
        {"cursor_position",
         [](NativeWindow& w, const Request&) -> Expected<Json> { return position_json(w.cursor_position()); }},
    };
    return kCommands;
}

}  // namespace corvane::shell
