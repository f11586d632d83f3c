/*
 * Tests for turning RGBA images into ARGB pixmaps: to_argb reorders bytes, downscale_to_argb
 * shrinks by averaging boxes weighted by alpha while keeping the aspect ratio, and
 * make_icon_pixmaps builds the list of sizes offered to panels and refuses malformed images.
 * Pixels builds row-major sources from a colour function, and pixel reads one ARGB pixel back out.
 */
#include "shell/platform/sni/argb_pixmap.hpp"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace corvane::shell::sni {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
using Argb = std::array<std::uint8_t, 4>;

// Row-major RGBA source, four bytes per pixel, with rows running top to bottom.
struct Pixels {
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> bytes;

    // Calls at for every pixel, x fastest, so bytes land in row order.
    static Pixels filled(std::uint32_t w, std::uint32_t h, const std::function<Rgba(std::uint32_t, std::uint32_t)>& at) {
        Pixels p{w, h, {}};
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const Rgba c = at(x, y);
                p.bytes.insert(p.bytes.end(), c.begin(), c.end());
            }
        }
        return p;
    }
    config::RgbaImage image() const { return {width, height, bytes}; }
};

// Byte offset (y*width + x)*4; for (1, 1) in a 2-wide pixmap that is 12.
Argb pixel(const ArgbPixmap& pixmap, std::int32_t x, std::int32_t y) {
    const auto at = static_cast<std::size_t>((y * pixmap.width + x) * 4);
    return {pixmap.argb[at], pixmap.argb[at + 1], pixmap.argb[at + 2], pixmap.argb[at + 3]};
}

TEST(ToArgb, MovesAlphaToTheFrontOfEveryPixel) {
    // RGBA 1,2,3,4 becomes ARGB 4,1,2,3, and likewise for each pixel.
    const Pixels source{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    const ArgbPixmap pixmap = to_argb(source.image());
    EXPECT_EQ(pixmap.width, 2);
    EXPECT_EQ(pixmap.height, 2);
    EXPECT_EQ(pixmap.argb, (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}));
}

TEST(Downscale, AveragesEachBoxByAlpha) {
    struct Case {
        const char* what;
        Pixels source;
        std::int32_t side;
        std::pair<std::int32_t, std::int32_t> size;
        Argb every_pixel;
    };
    const Rgba teal{0x00, 0x80, 0x80, 0xFF};
    // The checker's 2x2 boxes hold two white and two black pixels, averaging 127.5, which comes
    // out 128. In the transparent case the box is two opaque red and two clear pixels: alpha
    // averages to 128 while the colour, weighted by alpha, stays pure red. A wide 100x50 image
    // shrinks to 64x32, and a 100x1 strip keeps height 1 instead of rounding 0.22 down to 0.
    const Case cases[] = {
        {"uniform colour stays itself", Pixels::filled(64, 64, [&](auto, auto) { return teal; }), 22, {22, 22},
         {0xFF, 0x00, 0x80, 0x80}},
        {"black and white checker turns grey",
         Pixels::filled(4, 4, [](std::uint32_t x, std::uint32_t y) -> Rgba {
             return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
         }),
         2, {2, 2}, {0xFF, 128, 128, 128}},
        {"transparent neighbours do not darken",
         Pixels::filled(2, 2, [](std::uint32_t x, std::uint32_t) -> Rgba {
             return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0};
         }),
         1, {1, 1}, {128, 255, 0, 0}},
        {"fully transparent stays transparent", Pixels::filled(8, 8, [](auto, auto) { return Rgba{9, 9, 9, 0}; }),
         4, {4, 4}, {0, 0, 0, 0}},
        {"wide image keeps its shape", Pixels::filled(100, 50, [&](auto, auto) { return teal; }), 64, {64, 32},
         {0xFF, 0x00, 0x80, 0x80}},
        {"one-pixel strip keeps a row", Pixels::filled(100, 1, [&](auto, auto) { return teal; }), 22, {22, 1},
         {0xFF, 0x00, 0x80, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each result must be exactly width*height*4 bytes and uniform.
        const ArgbPixmap pixmap = downscale_to_argb(c.source.image(), c.side);
        ASSERT_EQ(std::make_pair(pixmap.width, pixmap.height), c.size);
        ASSERT_EQ(pixmap.argb.size(), std::size_t(pixmap.width * pixmap.height * 4));
        for (std::int32_t y = 0; y < pixmap.height; ++y) {
            for (std::int32_t x = 0; x < pixmap.width; ++x) {
                ASSERT_EQ(pixel(pixmap, x, y), c.every_pixel) << "at " << x << "," << y;
            }
        }
    }
}

TEST(Downscale, KeepsWhereThingsAre) {
    // Left half red, right half blue: a mirrored or transposed copy shows.
    const Pixels source = Pixels::filled(64, 64, [](std::uint32_t x, std::uint32_t) -> Rgba {
        return x < 32 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    const ArgbPixmap pixmap = downscale_to_argb(source.image(), 32);
    EXPECT_EQ(pixel(pixmap, 0, 0), (Argb{255, 255, 0, 0}));
    EXPECT_EQ(pixel(pixmap, 15, 31), (Argb{255, 255, 0, 0}));
    EXPECT_EQ(pixel(pixmap, 16, 0), (Argb{255, 0, 0, 255}));
    EXPECT_EQ(pixel(pixmap, 31, 31), (Argb{255, 0, 0, 255}));
}

TEST(IconPixmaps, OfferTheSizesPanelsDrawAndTheImageItselfOnlyWhenSmall) {
    using Sizes = std::vector<std::pair<std::int32_t, std::int32_t>>;
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        Sizes sizes;
    };
    // Copies are made at sides 64, 48, 32, 24, 22 and 16 for the longer edge, with the shorter
    // edge scaled and rounded: 40x30 at side 22 gives 22x16.5, so 22x17. Sides above the image's
    // longer edge are skipped, and an image whose longer edge is 64 or less is offered at its own
    // size once: 22x22 yields 22 and 16, 8x4 only itself.
    const Case cases[] = {
        {1024, 1024, {{64, 64}, {48, 48}, {32, 32}, {24, 24}, {22, 22}, {16, 16}}},
        {200, 100, {{64, 32}, {48, 24}, {32, 16}, {24, 12}, {22, 11}, {16, 8}}},
        {100, 100, {{64, 64}, {48, 48}, {32, 32}, {24, 24}, {22, 22}, {16, 16}}},
        {64, 64, {{64, 64}, {48, 48}, {32, 32}, {24, 24}, {22, 22}, {16, 16}}},
        {40, 30, {{40, 30}, {32, 24}, {24, 18}, {22, 17}, {16, 12}}},
        {22, 22, {{22, 22}, {16, 16}}},
        {16, 16, {{16, 16}}},
        {8, 4, {{8, 4}}},
    };
    const Rgba colour{1, 2, 3, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Pixels source = Pixels::filled(c.width, c.height, [&](auto, auto) { return colour; });
        auto pixmaps = make_icon_pixmaps(source.image());
        ASSERT_TRUE(pixmaps) << pixmaps.error();
        Sizes sizes;
        // Every copy of a uniform opaque colour must stay that colour in ARGB order.
        for (const ArgbPixmap& p : *pixmaps) {
            sizes.emplace_back(p.width, p.height);
            ASSERT_EQ(p.argb.size(), std::size_t(p.width * p.height * 4));
            for (std::int32_t y = 0; y < p.height; ++y)
                for (std::int32_t x = 0; x < p.width; ++x)
                    ASSERT_EQ(pixel(p, x, y), (Argb{255, 1, 2, 3})) << p.width << " px copy at " << x << "," << y;
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(IconPixmaps, ALargeImageKeepsWhereThingsAreInEveryCopy) {
    // Large images go through a smaller copy first; a mirrored, transposed
    // or shifted one shows at the corners and across the middle.
    const Pixels source = Pixels::filled(1024, 512, [](std::uint32_t x, std::uint32_t y) -> Rgba {
        if (y < 256) return x < 512 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        return x < 512 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
    });
    auto pixmaps = make_icon_pixmaps(source.image());
    ASSERT_TRUE(pixmaps) << pixmaps.error();
    // One copy for each side in kIconSides, since 1024 is larger than every side.
    ASSERT_EQ(pixmaps->size(), std::size(kIconSides));
    for (const ArgbPixmap& p : *pixmaps) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        ASSERT_EQ(p.width, 2 * p.height);
        // The middle of each quarter, well away from where colours meet.
        const std::int32_t left = p.width / 4, right = p.width * 3 / 4;
        const std::int32_t top = p.height / 4, bottom = p.height * 3 / 4;
        EXPECT_EQ(pixel(p, left, top), (Argb{255, 255, 0, 0}));
        EXPECT_EQ(pixel(p, right, top), (Argb{255, 0, 0, 255}));
        EXPECT_EQ(pixel(p, left, bottom), (Argb{255, 0, 255, 0}));
        // The bottom-right quadrant is fully clear in the source, so it stays all zero.
        EXPECT_EQ(pixel(p, right, bottom), (Argb{0, 0, 0, 0}));
        // The corners catch a one-pixel shift that the quadrant centres would miss.
        EXPECT_EQ(pixel(p, 0, 0), (Argb{255, 255, 0, 0}));
        EXPECT_EQ(pixel(p, p.width - 1, p.height - 1), (Argb{0, 0, 0, 0}));
    }
}

TEST(IconPixmaps, RefuseImagesWhosePixelsDoNotMatchTheirSize) {
    const std::vector<std::uint8_t> sixteen(16);
    struct Case {
        const char* what;
        config::RgbaImage image;
    };
    // A 4x4 image needs 64 bytes and a 1x1 image 4, so sixteen bytes fit neither; a zero width or
    // height is refused whatever the bytes.
    const Case cases[] = {
        {"no pixels at all", {0, 0, {}}},
        {"no width", {0, 4, sixteen}},
        {"no height", {4, 0, sixteen}},
        {"fewer bytes than pixels", {4, 4, sixteen}},
        {"more bytes than pixels", {1, 1, sixteen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pixmaps = make_icon_pixmaps(c.image);
        EXPECT_FALSE(pixmaps);
    }
}

}  // namespace
}  // namespace corvane::shell::sni
