// Positions, sizes and monitors as the built-in commands report them: always
// in device pixels, so a page never has to guess the scale they were taken at.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane::shell {

struct PhysicalSize {
    long width = 0;
    long height = 0;
};

struct PhysicalPosition {
    long x = 0;
    long y = 0;
};

struct PhysicalRect {
    PhysicalPosition position;
    PhysicalSize size;

    bool contains(PhysicalPosition point) const {
        return point.x >= position.x && point.y >= position.y && point.x < position.x + size.width &&
               point.y < position.y + size.height;
    }
};

struct Monitor {
    std::optional<std::string> name;  // none when the display does not tell
    PhysicalRect bounds;
    double scale_factor = 1;
    PhysicalRect work_area;  // the bounds less panels and docks
};

// The first monitor whose bounds hold the point; none when it is off every screen.
std::optional<Monitor> monitor_containing(const std::vector<Monitor>& monitors, PhysicalPosition point);

enum class Theme { Light, Dark };

}  // namespace corvane::shell
