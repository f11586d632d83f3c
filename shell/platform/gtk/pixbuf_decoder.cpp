// Image decoding through GdkPixbuf's loaders.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <iterator>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/api/image.hpp"

namespace corvane::shell {
namespace {

// Refuses an oversized image from its header, before its pixels are made.
void check_size(GdkPixbufLoader* loader, int width, int height, gpointer too_large) {
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxImagePixels) {
        *static_cast<bool*>(too_large) = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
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
    std::ifstream file(path, std::ios::binary);
    if (!file) return make_error("cannot open image file " + path);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return make_error("cannot read image file " + path);
    return decode_image(bytes);
}

}  // namespace corvane::shell
