// An image as the image group keeps it: straight (not premultiplied) RGBA,
// four bytes a pixel, rows top to bottom without padding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/resource_table.hpp"

namespace corvane::shell {

// 4096 x 4096: beyond any icon or receipt logo, and small enough that one
// page request cannot make the shell hold gigabytes.
constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

class Image final : public Resource {
public:
    static Expected<Image> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    Image(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
        : width_(width), height_(height), rgba_(std::move(rgba)) {}
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint8_t> rgba_;
};

// Encoded images (PNG, JPEG, ICO and whatever else the backend's decoders
// know), decoded by the backend.
Expected<Image> decode_image(std::span<const std::uint8_t> encoded);
Expected<Image> decode_image_file(const std::string& path);

}  // namespace corvane::shell
