// Build tool: decodes a PNG into raw 8-bit RGBA rows, composited onto white so
// that every pixel is opaque, and checks that it is SIDE by SIDE pixels.
//   png_to_rgba INPUT.png SIDE OUTPUT.rgba
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Exits with 2 for wrong usage, 1 for any read, size or write failure, and 0 after writing the
// pixels.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.png SIDE OUTPUT.rgba\n", argv[0]);
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    const auto side = static_cast<png_uint_32>(std::strtoul(argv[2], nullptr, 10));
    // Only the header has been read here, so a file of the wrong size is refused before any pixel
    // is decoded.
    if (image.width != side || image.height != side) {
        std::fprintf(stderr, "%s: expected %u by %u pixels, found %u by %u\n", argv[1], side, side, image.width,
                     image.height);
        png_image_free(&image);
        return 1;
    }
    // Requesting PNG_FORMAT_RGBA has libpng convert every colour type to four bytes per pixel,
    // which is what lets the loop below step by 4.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<png_byte>((pixels[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        pixels[i + 3] = 255;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    if (!out) {
        std::fprintf(stderr, "%s: write failed\n", argv[3]);
        return 1;
    }
    return 0;
}
