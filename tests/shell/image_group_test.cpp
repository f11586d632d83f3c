// The image and resources groups, decoding with the real backend decoders.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/api/image.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// A blank PNG of the largest size an image may have: 64 KiB of file, 64 MiB decoded.
const std::vector<std::uint8_t>& largest_png() {
    // Built on first use and kept for the process, so the tests that use it several times encode
    // it once. 4096 x 4096 pixels x 4 bytes gives the 64 MiB decoded size, and a uniform fill
    // keeps the encoded file small.
    static const std::vector<std::uint8_t> bytes = [] {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 4096, 4096);
        gdk_pixbuf_fill(pixbuf, 0);
        gchar* buffer = nullptr;
        gsize size = 0;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, "compression", "1", nullptr));
        std::vector<std::uint8_t> encoded(buffer, buffer + size);
        g_free(buffer);
        g_object_unref(pixbuf);
        return encoded;
    }();
    return bytes;
}

// A 2x1 PNG, encoded here by the platform's own encoder.
std::vector<std::uint8_t> png(bool alpha) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 2, 1);
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const guint8 rgba[] = {255, 0, 0, 128, 0, 0, 255, 255};
    const guint8 rgb[] = {255, 0, 0, 0, 0, 255};
    // There is a single row, so any padding gdk-pixbuf adds at the end of a row does not affect
    // this copy.
    alpha ? std::copy(std::begin(rgba), std::end(rgba), pixels) : std::copy(std::begin(rgb), std::end(rgb), pixels);
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr));
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

// Appends one PNG chunk: the big-endian length of the data, then the type, the data and a CRC-32.
// start is taken after the length is written because the CRC covers only the type and the data.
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
        // One bitwise CRC-32 step. 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in only then.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // CRC-32 ends by inverting the register, just as it began from all ones.
    put32(crc ^ 0xffffffffu);
}

// A PNG that claims width x height and stops where its pixels would begin:
// enough for a decoder to learn the size, far too little to hold the image.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    // The PNG signature.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    // Width, then height, each as four big-endian bytes.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(value >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    append_chunk(png, "IHDR", header);
    // A two-byte IDAT holds far too little for any row, so only a check on the header's claimed
    // size can produce the "too large" that the tests expect.
    append_chunk(png, "IDAT", {0x78, 0x9c});
    return png;
}

class ImageGroupTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so every test starts with fresh groups, a fresh
    // FakeApp and new resource numbering.
    ImageGroupTest() {
        image = make_image_group();
        // The resources group, whose close command frees what the image group made.
        closer = make_resources_group();
    }
    // A failed call is reported but does not stop the test, and it returns a null Json to the
    // checks that follow.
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
    // 12 bytes, that is 3 x 1 pixels x 4 bytes each.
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

    // The process id keeps the name distinct when test processes run at the same time.
    const auto path = std::filesystem::temp_directory_path() / ("corvane-image-" + std::to_string(getpid()) + ".png");
    const auto bytes = png(true);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(make("size", {{"rid", make("from_path", {{"path", path.string()}})}}), Json({{"width", 2}, {"height", 1}}));
    std::filesystem::remove(path);
}

TEST_F(ImageGroupTest, RefusesImagesThatDoNotAddUp) {
    // The 65536 x 65536 row has an empty rgba yet expects "too large", so the size is judged
    // before the byte count. The 20000 x 20000 header row shows the same for decoding.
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
        {"size", {{"rid", 999}}, "no resource with id 999"},
        {"rgba", {{"rid", "1"}}, "`rid`"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*image, app, row.command, row.args);
        // Fatal, so a missing answer stops the loop instead of leaving error() empty for the
        // checks below.
        ASSERT_TRUE(outcome.known && outcome.answer) << row.command;
        EXPECT_FALSE(outcome.answer->ok) << row.command << " " << row.args;
        EXPECT_NE(outcome.error().find(row.part), std::string::npos) << outcome.error();
    }
}

// Refused from the header: the 1.6 GB of pixels it announces are never made.
TEST_F(ImageGroupTest, AnOversizedImageIsRefusedBeforeItsPixelsAreMade) {
    // ru_maxrss is the process's peak resident size, in KiB on Linux, so the check below measures
    // how far that peak grew.
    const auto peak_kib = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peak_kib();
    const auto outcome = call_group(*image, app, "from_bytes", {{"bytes", png_header(20000, 20000)}});
    EXPECT_NE(outcome.error().find("too large"), std::string::npos) << outcome.error();
    // 256 x 1024 KiB is 256 MiB, far below the 20000 x 20000 x 4 bytes, about 1.6 GB, that the
    // header announces.
    EXPECT_LT(peak_kib() - before, 256 * 1024);
}

TEST_F(ImageGroupTest, AResourceBelongsToItsWebViewUntilClosed) {
    // Made from "main", so it belongs to that webview.
    const Json rid = make("new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}});
    const std::string missing = "no resource with id " + rid.dump();
    // From "aux" the resource is invisible: both size and close give the same text as an id that
    // was never made.
    EXPECT_EQ(call_group(*image, app, "size", {{"rid", rid}}, "aux").error(), missing);
    EXPECT_EQ(call_group(*closer, app, "close", {{"rid", rid}}, "aux").error(), missing);
    EXPECT_TRUE(call_group(*image, app, "size", {{"rid", rid}}).ok());

    const auto closed = call_group(*closer, app, "close", {{"rid", rid}});
    ASSERT_TRUE(closed.ok()) << closed.error();
    // A successful close answers with null.
    EXPECT_EQ(closed.value(), nullptr);
    EXPECT_EQ(call_group(*image, app, "size", {{"rid", rid}}).error(), missing);
    EXPECT_EQ(call_group(*closer, app, "close", {{"rid", rid}}).error(), missing);
    // known is false: the resources group here has no close_all command.
    EXPECT_FALSE(call_group(*closer, app, "close_all").known);
}

TEST_F(ImageGroupTest, APageHoldsABoundedNumberOfImages) {
    const Json pixel = {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}};
    // Fills "main" to the limit; the refusal text below names that limit as 256.
    for (std::size_t i = 0; i < kMaxImagesPerPage; ++i) make("new", pixel);
    const std::string full = "this page holds 256 images, the most it may hold: close one first";
    EXPECT_EQ(call_group(*image, app, "new", pixel).error(), full);
    // Refused before decoding: bytes that are no image get the same answer.
    EXPECT_EQ(call_group(*image, app, "from_bytes", {{"bytes", {1, 2, 3}}}).error(), full);
    // Another page's bound is its own.
    EXPECT_TRUE(call_group(*image, app, "new", pixel, "aux").ok());

    // Relies on the first image made by this fresh fixture having rid 1. Closing it frees exactly
    // one place, and the second new below meets the limit again.
    const Json first = 1;
    ASSERT_TRUE(call_group(*closer, app, "close", {{"rid", first}}).ok());
    EXPECT_TRUE(call_group(*image, app, "new", pixel).ok());
    EXPECT_EQ(call_group(*image, app, "new", pixel).error(), full);
}

TEST_F(ImageGroupTest, APageHoldsABoundedSizeOfDecodedImages) {
    // 2 x 4096 x 4096 x 4 bytes is 128 MiB, so two of the largest images exactly fill a page.
    static_assert(kMaxImageBytesPerPage == 2 * kMaxImagePixels * 4, "two images of the largest size fit");
    const Json rid = make("from_bytes", {{"bytes", largest_png()}});
    make("from_bytes", {{"bytes", largest_png()}});
    // use_of reports, for one owner and one resource kind, how many resources there are and how
    // many decoded bytes they hold.
    EXPECT_EQ(app.resources().use_of<Image>("main").bytes, kMaxImageBytesPerPage);
    const std::string full = "this page's images would take more than 128 MiB: close some first";
    EXPECT_EQ(call_group(*image, app, "from_bytes", {{"bytes", largest_png()}}).error(), full);
    // Even a 4-byte 1 x 1 image is refused once the byte bound is reached.
    EXPECT_EQ(call_group(*image, app, "new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}).error(), full);
    EXPECT_EQ(app.resources().use_of<Image>("main").count, 2u);

    ASSERT_TRUE(call_group(*closer, app, "close", {{"rid", rid}}).ok());
    // Closing one 64 MiB image leaves room again.
    EXPECT_TRUE(call_group(*image, app, "new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}).ok());
    // When the page goes, so does all it held.
    app.resources().forget_owner("main");
    // forget_owner drops every resource "main" held, so both its count and its bytes return to
    // zero.
    EXPECT_EQ(app.resources().use_of<Image>("main").count, 0u);
    EXPECT_EQ(app.resources().use_of<Image>("main").bytes, 0u);
}

// What from_path refuses, it refuses in one text: the page learns nothing of
// what is at the path. A FIFO with no writer must not hold the caller.
TEST_F(ImageGroupTest, ReadsOnlyRegularFilesOfBoundedSize) {
    const auto folder = std::filesystem::temp_directory_path() / ("corvane-image-paths-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto image_file = folder / "image.png";
    const auto bytes = png(true);
    std::ofstream(image_file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The link points at a valid image, yet it is in the refused list below, so a link is not
    // followed.
    std::filesystem::create_symlink(image_file, folder / "link.png");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A real image at its start, and one byte more than a file may have.
    std::filesystem::copy_file(image_file, folder / "huge.png");
    // resize_file pads with zero bytes to one byte past the file bound.
    std::filesystem::resize_file(folder / "huge.png", kMaxImageFileBytes + 1);

    EXPECT_TRUE(call_group(*image, app, "from_path", {{"path", image_file.string()}}).ok());
    for (const auto& path : {folder / "missing.png", folder / "link.png", folder / "fifo", folder, folder / "huge.png",
                             std::filesystem::path("/dev/zero")}) {
        // /dev/zero is neither a regular file nor of bounded length, and it is refused with the
        // same text as the other cases.
        const auto outcome = call_group(*image, app, "from_path", {{"path", path.string()}});
        EXPECT_EQ(outcome.error(), kCannotReadImageFile) << path;
    }
    // remove_all also takes the FIFO, the link and the padded copy.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane::shell
