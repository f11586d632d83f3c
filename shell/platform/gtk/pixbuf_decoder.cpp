// Image decoding through GdkPixbuf's loaders.
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gunixinputstream.h>
#include <sys/stat.h>

#include <new>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/api/image.hpp"

namespace corvane::shell {
namespace {

// Refuses an oversized image from its header, before its pixels are made: a
// size of zero tells the format's loader to stop there. (Any other size only
// scales the image once it has been decoded at its full size.)
void check_size(GdkPixbufLoader* loader, int width, int height, gpointer too_large) {
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxImagePixels) {
        *static_cast<bool*>(too_large) = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

Expected<Image> to_rgba(GdkPixbuf* decoded) {
    auto pixbuf = glib::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
    if (!pixbuf) return make_error("the image could not be converted to RGBA");
    const int width = gdk_pixbuf_get_width(pixbuf.get());
    const int height = gdk_pixbuf_get_height(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        const guint8* start = pixels + std::size_t(row) * stride;
        rgba.insert(rgba.end(), start, start + std::size_t(width) * 4);
    }
    return Image::from_rgba(std::move(rgba), width, height);
}

Error cannot_read() { return make_error(ErrorKind::not_found, std::string(kCannotReadImageFile)); }

// Opened once, then everything goes through the descriptor: a path swapped
// between the check and the read cannot change what is read. Not through a
// symbolic link, and without blocking, so that a FIFO or a device opens at
// once and is then refused for not being a regular file.
Expected<std::vector<std::uint8_t>> read_regular_file(const std::string& path, std::size_t max_bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return cannot_read();
    auto stream = glib::GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(fd, TRUE));
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || std::uint64_t(status.st_size) > max_bytes)
        return cannot_read();
    // The file may grow after fstat: read one byte past the bound to tell.
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(std::size_t(status.st_size) + 1);
    } catch (const std::bad_alloc&) {
        return cannot_read();
    }
    gsize got = 0;
    if (!g_input_stream_read_all(stream.get(), bytes.data(), bytes.size(), &got, nullptr, nullptr) ||
        got > std::size_t(status.st_size))
        return cannot_read();
    bytes.resize(got);
    return bytes;
}

}  // namespace

Expected<Image> decode_image(std::span<const std::uint8_t> encoded) {
    if (encoded.empty()) return make_error("no image bytes");
    auto loader = glib::GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    bool too_large = false;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(check_size), &too_large);
    glib::ErrorPtr error;
    const bool written = gdk_pixbuf_loader_write(loader.get(), encoded.data(), encoded.size(), error.out());
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? error.out() : nullptr);
    if (too_large) return make_error("the image is too large");
    if (!written || !closed)
        return make_error("the image could not be decoded: " + std::string(error ? error.get()->message : "unknown format"));
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!decoded) return make_error("the image could not be decoded");
    return to_rgba(decoded);
}

Expected<Image> decode_image_file(const std::string& path) {
    auto bytes = read_regular_file(path, kMaxImageFileBytes);
    if (!bytes) return bytes.failure();
    return decode_image(*bytes);
}

}  // namespace corvane::shell
