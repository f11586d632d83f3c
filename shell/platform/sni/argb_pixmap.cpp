#include "shell/platform/sni/argb_pixmap.hpp"

#include <algorithm>
#include <string>

namespace corvane::shell::sni {
namespace {

// A bus array holds at most 64 MiB; the full image and its small copies go
// out in one array, so the image may take half of that.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{32} * 1024 * 1024;

std::uint8_t rounded_quotient(std::uint64_t sum, std::uint64_t count) {
    return static_cast<std::uint8_t>((sum + count / 2) / count);
}

}  // namespace

ArgbPixmap to_argb(const config::RgbaImage& image) {
    ArgbPixmap pixmap{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), {}};
    pixmap.argb.resize(image.pixels.size());
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        pixmap.argb[i] = image.pixels[i + 3];
        pixmap.argb[i + 1] = image.pixels[i];
        pixmap.argb[i + 2] = image.pixels[i + 1];
        pixmap.argb[i + 3] = image.pixels[i + 2];
    }
    return pixmap;
}

ArgbPixmap downscale_to_argb(const config::RgbaImage& image, std::int32_t side) {
    const std::uint64_t src_w = image.width;
    const std::uint64_t src_h = image.height;
    const std::uint64_t longer = std::max(src_w, src_h);
    const auto scaled = [&](std::uint64_t edge) {
        return std::max<std::uint64_t>(1, (edge * static_cast<std::uint64_t>(side) + longer / 2) / longer);
    };
    const std::uint64_t dst_w = scaled(src_w);
    const std::uint64_t dst_h = scaled(src_h);

    ArgbPixmap pixmap{static_cast<std::int32_t>(dst_w), static_cast<std::int32_t>(dst_h), {}};
    pixmap.argb.resize(dst_w * dst_h * 4);
    for (std::uint64_t dy = 0; dy < dst_h; ++dy) {
        const std::uint64_t y0 = dy * src_h / dst_h;
        const std::uint64_t y1 = std::max(y0 + 1, (dy + 1) * src_h / dst_h);
        for (std::uint64_t dx = 0; dx < dst_w; ++dx) {
            const std::uint64_t x0 = dx * src_w / dst_w;
            const std::uint64_t x1 = std::max(x0 + 1, (dx + 1) * src_w / dst_w);
            std::uint64_t alpha = 0;
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (std::uint64_t y = y0; y < y1; ++y) {
                for (std::uint64_t x = x0; x < x1; ++x) {
                    const std::uint8_t* p = &image.pixels[(y * src_w + x) * 4];
                    alpha += p[3];
                    red += std::uint64_t{p[0]} * p[3];
                    green += std::uint64_t{p[1]} * p[3];
                    blue += std::uint64_t{p[2]} * p[3];
                }
            }
            std::uint8_t* out = &pixmap.argb[(dy * dst_w + dx) * 4];
            out[0] = rounded_quotient(alpha, (y1 - y0) * (x1 - x0));
            if (alpha != 0) {
                out[1] = rounded_quotient(red, alpha);
                out[2] = rounded_quotient(green, alpha);
                out[3] = rounded_quotient(blue, alpha);
            }
        }
    }
    return pixmap;
}

Expected<std::vector<ArgbPixmap>> make_icon_pixmaps(const config::RgbaImage& image) {
    if (image.width == 0 || image.height == 0) return make_error("tray image is empty");
    const std::uint64_t expected_bytes = std::uint64_t{image.width} * image.height * 4;
    if (expected_bytes > kMaxImageBytes) {
        return make_error("tray image of " + std::to_string(image.width) + " by " + std::to_string(image.height) +
                          " pixels is too large for the session bus");
    }
    if (image.pixels.size() != expected_bytes) {
        return make_error("tray image holds " + std::to_string(image.pixels.size()) + " bytes, " +
                          std::to_string(image.width) + " by " + std::to_string(image.height) + " pixels need " +
                          std::to_string(expected_bytes));
    }
    std::vector<ArgbPixmap> pixmaps;
    pixmaps.push_back(to_argb(image));
    const std::uint32_t longer = std::max(image.width, image.height);
    for (std::int32_t side : kSmallIconSides) {
        if (static_cast<std::uint32_t>(side) < longer) pixmaps.push_back(downscale_to_argb(image, side));
    }
    return pixmaps;
}

}  // namespace corvane::shell::sni
