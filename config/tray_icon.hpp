// The tray icon's definition and the two compiled-in images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane::config {

// Width, height and 8-bit RGBA pixels, rows from the top. The pixels are
// constant data of the program; an image only refers to them.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;
};

struct TrayIconDefinition {
    std::optional<std::string> id;  // unset: the shell names it "main"
    std::string trayIconPath = "icons/icon.png";
    bool iconAsTemplate = false;
    bool menuOnLeftClick = true;
    bool showMenuOnLeftClick = true;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
};

inline constexpr std::string_view kDefaultTrayId = "main";

TrayIconDefinition tray_icon_definition();
RgbaImage default_window_image();  // 32 by 32, from icons/32x32.png
RgbaImage tray_image();            // 1024 by 1024, from icons/icon.png

}  // namespace corvane::config
