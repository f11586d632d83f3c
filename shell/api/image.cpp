#include "shell/api/image.hpp"

namespace corvane::shell {

Expected<Image> Image::from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return make_error("an image needs a width and a height above zero");
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (pixels > kMaxImagePixels)
        return make_error("image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
    if (rgba.size() != pixels * 4)
        return make_error("expected " + std::to_string(pixels * 4) + " RGBA bytes for " + std::to_string(width) + "x" +
                          std::to_string(height) + ", got " + std::to_string(rgba.size()));
    return Image(std::move(rgba), width, height);
}

}  // namespace corvane::shell
