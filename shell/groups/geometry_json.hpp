// The JSON shapes of sizes, positions and monitors:
//   size     {"width": int, "height": int}
//   position {"x": int, "y": int}
//   monitor  {"name": string|null, "size": size, "position": position,
//             "scaleFactor": number, "workArea": {"position": position, "size": size}}
#pragma once

#include <optional>

#include "common/expected.hpp"
#include "shell/api/geometry.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

Json size_json(PhysicalSize size);
Json position_json(PhysicalPosition position);
Json monitor_json(const Monitor& monitor);
// null when there is no monitor.
Json monitor_json(const std::optional<Monitor>& monitor);

// A point given as the whole-number arguments `x` and `y`.
Expected<PhysicalPosition> read_point_args(const Request& request);

}  // namespace corvane::shell
