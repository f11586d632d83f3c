/*
 * Turns the shell's sizes, positions and monitors into the JSON objects pages receive, and reads a
 * point back from a request's `x` and `y` arguments.
 */
#include "shell/groups/geometry_json.hpp"

#include <string>

namespace corvane::shell {

Json size_json(PhysicalSize size) { return Json{{"width", size.width}, {"height", size.height}}; }

Json position_json(PhysicalPosition position) { return Json{{"x", position.x}, {"y", position.y}}; }

Json monitor_json(const Monitor& monitor) {
    return Json{
        {"name", monitor.name ? Json(*monitor.name) : Json(nullptr)},
        {"size", size_json(monitor.bounds.size)},
        {"position", position_json(monitor.bounds.position)},
        {"scaleFactor", monitor.scale_factor},
        {"workArea", {{"position", position_json(monitor.work_area.position)}, {"size", size_json(monitor.work_area.size)}}},
    };
}

// An empty optional becomes JSON null rather than an object.
Json monitor_json(const std::optional<Monitor>& monitor) { return monitor ? monitor_json(*monitor) : Json(nullptr); }

Expected<PhysicalPosition> read_point_args(const Request& request) {
    PhysicalPosition point;
    // Each argument is written through a pointer into `point`, so both coordinates share one
    // check; a bad `x` fails before `y` is read.
    for (auto [key, slot] : {std::pair{"x", &point.x}, std::pair{"y", &point.y}}) {
        auto value = read_json_arg(request, key);
        if (!value) return value.failure();
        // Both a missing argument and a non-integer value, such as 1.5 or "3", give the same
        // "whole number" error.
        if (!value->has_value() || !(*value)->is_number_integer())
            return argument_error(request, key, "expected a whole number");
        *slot = (*value)->get<long>();
    }
    return point;
}

}  // namespace corvane::shell
