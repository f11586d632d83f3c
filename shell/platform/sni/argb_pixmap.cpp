/*
 * Turns RGBA tray images into ARGB pixmaps at the icon sides by averaging each output pixel over
 * the source area it covers. Both sources, the straight-alpha image and a premultiplied float
 * buffer, offer add_to. This lets the reduce template accumulate alpha-weighted sums through
 * separable per-axis taps and divide them by the covered area. to_pixmap then divides the colour
 * back by alpha and rounds to bytes. make_icon_pixmaps validates the image, then scales a small
 * one straight to each copy, or first reduces a large one to a 128-pixel intermediate.
 */
#include "shell/platform/sni/argb_pixmap.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace corvane::shell::sni {
namespace {

// Large images are first reduced to this longer edge, twice the largest side
// offered, and every copy is made from that: one pass over the large image
// instead of one for each copy.
constexpr std::uint32_t kIntermediateSide = 128;

// Per pixel: alpha, and red, green and blue each times alpha, all averaged
// over the pixel's area (0 to 255 and 0 to 255 * 255).
struct Premultiplied {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<float> values;  // 4 per pixel, rows from the top

    // Adds this cell's four values, already premultiplied, scaled by the weight of its coverage.
    void add_to(std::uint32_t x, std::uint32_t y, float weight, double* sums) const {
        const float* p = &values[(std::size_t{y} * width + x) * 4];
        for (int c = 0; c < 4; ++c) sums[c] += static_cast<double>(p[c] * weight);
    }
};

struct StraightRgba {
    const config::RgbaImage& image;

    // Premultiplies as it reads, so both sources add the same quantities. Alpha goes first,
    // matching the ARGB byte order that to_pixmap writes straight across.
    void add_to(std::uint32_t x, std::uint32_t y, float weight, double* sums) const {
        const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
        const float alpha = p[3];
        sums[0] += static_cast<double>(alpha * weight);
        sums[1] += static_cast<double>(p[0] * alpha * weight);
        sums[2] += static_cast<double>(p[1] * alpha * weight);
        sums[3] += static_cast<double>(p[2] * alpha * weight);
    }
};

// One source cell and how much of it an output cell covers.
struct Tap {
    std::uint32_t index;
    float weight;
};

// For each of `out` cells along one axis, the `in` source cells it covers.
std::vector<std::vector<Tap>> taps(std::uint32_t in, std::uint32_t out) {
    std::vector<std::vector<Tap>> all(out);
    const double scale = static_cast<double>(in) / out;
    for (std::uint32_t o = 0; o < out; ++o) {
        const double start = o * scale;
        const double end = (o + 1) * scale;
        const auto first = static_cast<std::uint32_t>(std::floor(start));
        // ceil(end) can pass `in` through floating error on the last cell, so it is capped.
        const auto last = std::min(in, static_cast<std::uint32_t>(std::ceil(end)));
        for (std::uint32_t i = first; i < last; ++i) {
            const double weight = std::min(end, i + 1.0) - std::max(start, static_cast<double>(i));
            // Drops slivers left by rounding when an edge falls exactly on a cell boundary.
            if (weight > 1e-9) all[o].push_back({i, static_cast<float>(weight)});
        }
    }
    return all;
}

template <class Source>
Premultiplied reduce(const Source& source, std::uint32_t src_w, std::uint32_t src_h, std::uint32_t dst_w,
                     std::uint32_t dst_h) {
    const auto columns = taps(src_w, dst_w);
    const auto rows = taps(src_h, dst_h);
    // The weights of one output pixel sum to the product of the two scales. Dividing by it turns
    // the sums into an average.
    const double area = (static_cast<double>(src_w) / dst_w) * (static_cast<double>(src_h) / dst_h);
    Premultiplied out{dst_w, dst_h, std::vector<float>(std::size_t{dst_w} * dst_h * 4)};
    // One output row of sums, reset for each row, so memory stays at one row however tall the
    // image is.
    std::vector<double> sums(std::size_t{dst_w} * 4);
    for (std::uint32_t dy = 0; dy < dst_h; ++dy) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (const Tap& row : rows[dy])
            for (std::uint32_t dx = 0; dx < dst_w; ++dx)
                for (const Tap& column : columns[dx])
                    source.add_to(column.index, row.index, row.weight * column.weight, &sums[std::size_t{dx} * 4]);
        float* target = &out.values[std::size_t{dy} * dst_w * 4];
        for (std::size_t i = 0; i < sums.size(); ++i) target[i] = static_cast<float>(sums[i] / area);
    }
    return out;
}

// Rounds to nearest and clamps to 0 to 255.
std::uint8_t byte_of(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

ArgbPixmap to_pixmap(const Premultiplied& image) {
    ArgbPixmap pixmap{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), {}};
    pixmap.argb.resize(image.values.size());
    for (std::size_t i = 0; i < image.values.size(); i += 4) {
        const double alpha = image.values[i];
        pixmap.argb[i] = byte_of(alpha);
        // A fully transparent pixel keeps the zero colour left by resize, which also avoids
        // dividing by zero.
        if (alpha <= 0) continue;
        // Dividing by the averaged alpha restores straight colour. An opaque red 200 pixel
        // averaged with a transparent one gives alpha 127.5 and red sum 25500, which is 200 again
        // rather than a darkened 100.
        for (int c = 1; c < 4; ++c) pixmap.argb[i + c] = byte_of(image.values[i + c] / alpha);
    }
    return pixmap;
}

// The size of a copy of a `width` by `height` image whose longer edge is `side`.
std::pair<std::uint32_t, std::uint32_t> scaled_size(std::uint32_t width, std::uint32_t height, std::uint32_t side) {
    const std::uint64_t longer = std::max(width, height);
    const auto scaled = [&](std::uint64_t edge) {
        return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (edge * side + longer / 2) / longer));
    };
    return {scaled(width), scaled(height)};
}

}  // namespace

ArgbPixmap to_argb(const config::RgbaImage& image) {
    ArgbPixmap pixmap{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height), {}};
    pixmap.argb.resize(image.pixels.size());
    // Stops before a short trailing pixel, should pixels not be a multiple of four.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        pixmap.argb[i] = image.pixels[i + 3];
        pixmap.argb[i + 1] = image.pixels[i];
        pixmap.argb[i + 2] = image.pixels[i + 1];
        pixmap.argb[i + 3] = image.pixels[i + 2];
    }
    return pixmap;
}

ArgbPixmap downscale_to_argb(const config::RgbaImage& image, std::int32_t side) {
    const auto [w, h] = scaled_size(image.width, image.height, static_cast<std::uint32_t>(side));
    return to_pixmap(reduce(StraightRgba{image}, image.width, image.height, w, h));
}

Expected<std::vector<ArgbPixmap>> make_icon_pixmaps(const config::RgbaImage& image) {
    if (image.width == 0 || image.height == 0) return make_error("tray image is empty");
    // Computed in 64 bits so width times height times 4 cannot overflow.
    const std::uint64_t expected_bytes = std::uint64_t{image.width} * image.height * 4;
    if (image.pixels.size() != expected_bytes) {
        return make_error("tray image holds " + std::to_string(image.pixels.size()) + " bytes, " +
                          std::to_string(image.width) + " by " + std::to_string(image.height) + " pixels need " +
                          std::to_string(expected_bytes));
    }
    const std::uint32_t longer = std::max(image.width, image.height);
    std::vector<ArgbPixmap> pixmaps;
    // The image itself leads only when it is no larger than 64.
    if (longer <= static_cast<std::uint32_t>(kIconSides[0])) pixmaps.push_back(to_argb(image));
    if (longer <= kIntermediateSide) {
        for (const std::int32_t side : kIconSides)
            if (static_cast<std::uint32_t>(side) < longer) pixmaps.push_back(downscale_to_argb(image, side));
        return pixmaps;
    }
    // Above 128, all six copies come from the intermediate. Their sizes are still computed from
    // the original dimensions. Example: 512 by 256 is reduced once to 128 by 64, and side 48
    // becomes 48 by 24.
    const auto [mid_w, mid_h] = scaled_size(image.width, image.height, kIntermediateSide);
    const Premultiplied intermediate = reduce(StraightRgba{image}, image.width, image.height, mid_w, mid_h);
    for (const std::int32_t side : kIconSides) {
        const auto [w, h] = scaled_size(image.width, image.height, static_cast<std::uint32_t>(side));
        pixmaps.push_back(to_pixmap(reduce(intermediate, mid_w, mid_h, w, h)));
    }
    return pixmaps;
}

}  // namespace corvane::shell::sni
