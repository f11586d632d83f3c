/*
 * Finds the first monitor holding a point; the right and bottom edges are exclusive.
 */
#include "shell/api/geometry.hpp"

namespace corvane::shell {

std::optional<Monitor> monitor_containing(const std::vector<Monitor>& monitors, PhysicalPosition point) {
    for (const auto& monitor : monitors)
        if (monitor.bounds.contains(point)) return monitor;
    return std::nullopt;
}

}  // namespace corvane::shell
