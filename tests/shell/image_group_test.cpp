// The image and resources groups, decoding with the real backend decoders.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// A 2x1 PNG, encoded here by the platform's own encoder.
std::vector<std::uint8_t> png(bool alpha) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 2, 1);
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const guint8 rgba[] = {255, 0, 0, 128, 0, 0, 255, 255};
    const guint8 rgb[] = {255, 0, 0, 0, 0, 255};
    alpha ? std::copy(std::begin(rgba), std::end(rgba), pixels) : std::copy(std::begin(rgb), std::end(rgb), pixels);
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr));
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

void append_chunk(std::vector<std::uint8_t>& png, std::string_view type, const std::vector<std::uint8_t>& data) {
    const auto put32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(std::uint8_t(value >> shift));
    };
    put32(std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = start; i < png.size(); ++i) {
        crc ^= png[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    put32(crc ^ 0xffffffffu);
}

// A PNG that claims width x height and stops where its pixels would begin:
// enough for a decoder to learn the size, far too little to hold the image.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(value >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", {0x78, 0x9c});
    return png;
}

class ImageGroupTest : public ::testing::Test {
protected:
    ImageGroupTest() {
        image = make_image_group();
        closer = make_resources_group();
    }
    Json make(std::string_view command, Json args, const std::string& from = "main") {
        const auto outcome = call_group(*image, app, command, std::move(args), from);
        EXPECT_TRUE(outcome.ok()) << command << ": " << outcome.error();
        return outcome.value();
    }

    testing::FakeApp app;
    std::unique_ptr<Plugin> image;
    std::unique_ptr<Plugin> closer;
};

TEST_F(ImageGroupTest, NewImageKeepsItsPixelsAndSize) {
    const Json pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Json rid = make("new", {{"rgba", pixels}, {"width", 3}, {"height", 1}});
    EXPECT_EQ(make("size", {{"rid", rid}}), Json({{"width", 3}, {"height", 1}}));
    EXPECT_EQ(make("rgba", {{"rid", rid}}), pixels);
}

TEST_F(ImageGroupTest, DecodesEncodedBytesAndFilesToStraightRgba) {
    EXPECT_EQ(make("rgba", {{"rid", make("from_bytes", {{"bytes", png(true)}})}}),
              Json({255, 0, 0, 128, 0, 0, 255, 255}));
    // Without an alpha channel every pixel comes out opaque.
    EXPECT_EQ(make("rgba", {{"rid", make("from_bytes", {{"bytes", png(false)}})}}),
              Json({255, 0, 0, 255, 0, 0, 255, 255}));

    const auto path = std::filesystem::temp_directory_path() / ("corvane-image-" + std::to_string(getpid()) + ".png");
    const auto bytes = png(true);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(make("size", {{"rid", make("from_path", {{"path", path.string()}})}}), Json({{"width", 2}, {"height", 1}}));
    std::filesystem::remove(path);
}

TEST_F(ImageGroupTest, RefusesImagesThatDoNotAddUp) {
    const struct {
        std::string_view command;
        Json args;
        std::string_view part;
    } table[] = {
        {"new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}, "expected 4 RGBA bytes"},
        {"new", {{"rgba", Json::array()}, {"width", 0}, {"height", 0}}, "above zero"},
        {"new", {{"rgba", {256, 0, 0, 0}}, {"width", 1}, {"height", 1}}, "`rgba`"},
        {"new", {{"rgba", {-1, 0, 0, 0}}, {"width", 1}, {"height", 1}}, "`rgba`"},
        {"new", {{"rgba", Json::array()}, {"width", 65536}, {"height", 65536}}, "too large"},
        {"new", {{"rgba", {0, 0, 0, 0}}, {"width", -1}, {"height", 1}}, "`width`"},
        {"from_bytes", {{"bytes", {1, 2, 3, 4}}}, "could not be decoded"},
        {"from_bytes", {{"bytes", Json::array()}}, "no image bytes"},
        {"from_bytes", {{"bytes", png_header(20000, 20000)}}, "too large"},
        {"from_path", {{"path", "/nonexistent/corvane.png"}}, "cannot open"},
        {"size", {{"rid", 999}}, "no resource with id 999"},
        {"rgba", {{"rid", "1"}}, "`rid`"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*image, app, row.command, row.args);
        ASSERT_TRUE(outcome.known && outcome.answer) << row.command;
        EXPECT_FALSE(outcome.answer->ok) << row.command << " " << row.args;
        EXPECT_NE(outcome.error().find(row.part), std::string::npos) << outcome.error();
    }
}

TEST_F(ImageGroupTest, AResourceBelongsToItsWebViewUntilClosed) {
    const Json rid = make("new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}});
    const std::string missing = "no resource with id " + rid.dump();
    EXPECT_EQ(call_group(*image, app, "size", {{"rid", rid}}, "aux").error(), missing);
    EXPECT_EQ(call_group(*closer, app, "close", {{"rid", rid}}, "aux").error(), missing);
    EXPECT_TRUE(call_group(*image, app, "size", {{"rid", rid}}).ok());

    const auto closed = call_group(*closer, app, "close", {{"rid", rid}});
    ASSERT_TRUE(closed.ok()) << closed.error();
    EXPECT_EQ(closed.value(), nullptr);
    EXPECT_EQ(call_group(*image, app, "size", {{"rid", rid}}).error(), missing);
    EXPECT_EQ(call_group(*closer, app, "close", {{"rid", rid}}).error(), missing);
    EXPECT_FALSE(call_group(*closer, app, "close_all").known);
}

}  // namespace
}  // namespace corvane::shell
