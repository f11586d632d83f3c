/*
 * Checks the two images compiled into the program against their PNG files: each must be a square
 * of the listed side, fully opaque, and within 1 of the PNG's colours once libpng decodes it to
 * RGB over white. A second test checks that repeated calls hand back the same pixel storage.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <vector>

#include "config/tray_icon.hpp"

namespace corvane::config {
namespace {

// Decodes with libpng's simplified API. side is set from the header's width only, and an empty
// vector comes back when the file cannot be opened or decoded.
std::vector<png_byte> decode_on_white(const std::string& path, png_uint_32& side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    side = image.width;
    png_color white{255, 255, 255};
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, &white, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

struct ImageCase {
    const char* name;
    RgbaImage (*image)();
    std::uint32_t side;
    const char* artwork;
};

TEST(CompiledInImages, SizesOpacityAndArtworkMatchTheIconFiles) {
    const ImageCase cases[] = {
        {"default window image", &default_window_image, 32, "icons/32x32.png"},
        {"tray image", &tray_image, 1024, "icons/icon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image = c.image();
        EXPECT_EQ(image.width, c.side);
        EXPECT_EQ(image.height, c.side);
        ASSERT_EQ(image.pixels.size(), std::size_t{c.side} * c.side * 4);
        // Starting at 3 and stepping by 4 visits only the alpha byte of each RGBA pixel.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255) << "pixel " << i / 4;

        png_uint_32 side = 0;
        const auto rgb = decode_on_white(std::string(CORVANE_SOURCE_DIR) + "/" + c.artwork, side);
        ASSERT_EQ(side, c.side);
        ASSERT_EQ(rgb.size(), std::size_t{c.side} * c.side * 3);
        for (std::size_t p = 0; p < std::size_t{c.side} * c.side; ++p)
            for (std::size_t k = 0; k < 3; ++k)
                ASSERT_NEAR(image.pixels[p * 4 + k], rgb[p * 3 + k], 1) << "pixel " << p;
    }
}

TEST(CompiledInImages, ReferToConstantDataWithoutCopying) {
    // Equal pointers from two calls mean both results view one stored buffer.
    EXPECT_EQ(tray_image().pixels.data(), tray_image().pixels.data());
    EXPECT_EQ(default_window_image().pixels.data(), default_window_image().pixels.data());
}

}  // namespace
}  // namespace corvane::config
