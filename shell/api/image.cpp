/*
 * Validates raw RGBA images and checks a page's image quota before one is added. from_rgba rejects
 * a zero dimension, a pixel count above the limit, and a buffer that is not exactly four bytes per
 * pixel. room_for_image reads the owner's current image count and bytes from the resource table.
 */
#include "shell/api/image.hpp"

namespace corvane::shell {

Expected<Image> Image::from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return make_error("an image needs a width and a height above zero");
    // The product is taken in 64 bits, so 65536x65536 does not wrap to zero as a 32-bit multiply
    // would.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > kMaxImagePixels)
        return make_error("image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    // For example, 2x3 pixels need exactly 24 bytes.
    if (rgba.size() != pixels * 4)
        return make_error("expected " + std::to_string(pixels * 4) + " RGBA bytes for " + std::to_string(width) + "x" +
                          std::to_string(height) + ", got " + std::to_string(rgba.size()));
    return Image(std::move(rgba), width, height);
}

Expected<void> room_for_image(const ResourceTable& resources, std::string_view owner, std::size_t bytes) {
    const ResourceUse use = resources.use_of<Image>(owner);
    if (use.count >= kMaxImagesPerPage)
        return make_error(ErrorKind::forbidden, "this page holds " + std::to_string(kMaxImagesPerPage) +
                                                    " images, the most it may hold: close one first");
    // The new image's bytes count against the limit. The message shows the limit in MiB by
    // shifting it right 20 bits.
    if (use.bytes + bytes > kMaxImageBytesPerPage)
        return make_error(ErrorKind::forbidden, "this page's images would take more than " +
                                                    std::to_string(kMaxImageBytesPerPage >> 20) +
                                                    " MiB: close some first");
    return {};
}

}  // namespace corvane::shell
