// Tray hosts take icons as ARGB32 pixmaps with the bytes in network order
// (alpha, red, green, blue). Our images are RGBA, so they are turned over once
// here, together with a few small copies: a host would otherwise scale the
// full-size image down every time it draws the icon.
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

// Sides of the longer edge of the small copies, for panels of 22 to 32 px
// and twice that on high-density screens.
inline constexpr std::int32_t kSmallIconSides[] = {64, 32, 22};

// The image itself, then each small copy whose side is below the image's.
// Fails when the image is empty, when its pixels do not match its size, or
// when it is too large for one bus message.
Expected<std::vector<ArgbPixmap>> make_icon_pixmaps(const config::RgbaImage& image);

// The image at its own size, bytes reordered.
ArgbPixmap to_argb(const config::RgbaImage& image);

// Box-filtered copy whose longer edge is `side`; colours are averaged by
// their alpha so that transparent pixels do not darken the edges.
ArgbPixmap downscale_to_argb(const config::RgbaImage& image, std::int32_t side);

}  // namespace corvane::shell::sni
