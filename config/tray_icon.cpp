/*
 * Provides the tray definition, with the product name as its tooltip, and the two compiled-in
 * square images. Each image spans from its start symbol to its end symbol.
 */
#include "config/tray_icon.hpp"

#include "config/identity.hpp"

// Pixel data assembled in by images.S from the build's RGBA files.
extern "C" {
extern const std::uint8_t corvane_window_image_pixels[];
extern const std::uint8_t corvane_window_image_pixels_end[];
extern const std::uint8_t corvane_tray_image_pixels[];
extern const std::uint8_t corvane_tray_image_pixels_end[];
}

namespace corvane::config {
namespace {

RgbaImage image(std::uint32_t side, const std::uint8_t* begin, const std::uint8_t* end) {
    // side serves as both width and height; the byte count is the distance between the two
    // symbols.
    return RgbaImage{side, side, std::span<const std::uint8_t>(begin, static_cast<std::size_t>(end - begin))};
}

}  // namespace

TrayIconDefinition tray_icon_definition() {
    TrayIconDefinition tray;
    // Other fields keep their defaults, so the id stays unset.
    tray.tooltip = std::string(kProductName);
    return tray;
}

RgbaImage default_window_image() {
    return image(32, corvane_window_image_pixels, corvane_window_image_pixels_end);
}

RgbaImage tray_image() { return image(1024, corvane_tray_image_pixels, corvane_tray_image_pixels_end); }

}  // namespace corvane::config
