// An image as the image group keeps it: straight (not premultiplied) RGBA,
// four bytes a pixel, rows top to bottom without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/resource_table.hpp"

namespace corvane::shell {

// 4096 x 4096: beyond any icon or receipt logo, and small enough that one
// page request cannot make the shell hold gigabytes.
constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

// What one page may hold at once. Decoding grows a small file a
// thousandfold (four bytes a pixel), so the bound is on decoded bytes as well
// as on the count; two images of the largest size fit.
constexpr std::size_t kMaxImagesPerPage = 256;
constexpr std::size_t kMaxImageBytesPerPage = std::size_t{128} << 20;

// Encoded image files are read whole; none that a page needs comes near this.
constexpr std::size_t kMaxImageFileBytes = std::size_t{32} << 20;

class Image final : public Resource {
public:
    static Expected<Image> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    std::size_t held_bytes() const override { return rgba_.size(); }

private:
    Image(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
        : width_(width), height_(height), rgba_(std::move(rgba)) {}
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint8_t> rgba_;
};

// Whether `owner` may take one more image of `bytes` decoded bytes (0 to ask
// before decoding); the error says which bound it would pass.
Expected<void> room_for_image(const ResourceTable& resources, std::string_view owner, std::size_t bytes);

// Encoded images (PNG, JPEG, ICO and whatever else the backend's decoders
// know), decoded by the backend.
Expected<Image> decode_image(std::span<const std::uint8_t> encoded);
// Reads only a regular file of at most kMaxImageFileBytes, opened once and
// never through a symbolic link; every reason not to read it gives
// kCannotReadImageFile, so a page learns nothing about the file system.
Expected<Image> decode_image_file(const std::string& path);
inline constexpr std::string_view kCannotReadImageFile = "cannot read this file";

}  // namespace corvane::shell
