// Tray hosts take icons as ARGB32 pixmaps with the bytes in network order
// (alpha, red, green, blue). Our images are RGBA, so they are turned over and
// scaled once here to the sizes panels draw: a host would otherwise scale a
// large image down every time it draws the icon, and read every byte of it
// over the bus each time it asks for the icon.
#pragma once

#include "common/expected.hpp"
#include "config/tray_icon.hpp"

#include <cstdint>
#include <vector>

namespace corvane::shell::sni {

struct ArgbPixmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> argb;  // width * height * 4 bytes, rows from the top
};

// Sides of the longer edge of the copies offered to hosts, largest first:
// panels draw tray icons at 16 to 24 pixels, and at twice that on
// high-density screens.
inline constexpr std::int32_t kIconSides[] = {64, 48, 32, 24, 22, 16};

// Each copy whose side is below the image's longer edge, largest first, led
// by the image itself when it is no larger than the largest side. Fails when
// the image is empty or its pixels do not match its size.
Expected<std::vector<ArgbPixmap>> make_icon_pixmaps(const config::RgbaImage& image);

// The image at its own size, bytes reordered.
ArgbPixmap to_argb(const config::RgbaImage& image);

// Copy whose longer edge is `side`: each pixel is the average of the area of
// the image it covers, colours weighted by their alpha so that transparent
// pixels do not darken the edges.
ArgbPixmap downscale_to_argb(const config::RgbaImage& image, std::int32_t side);

}  // namespace corvane::shell::sni
