#include "shell/platform/gtk/window_icon.hpp"

#include <gtk/gtk.h>

#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {

void set_default_window_icon(const config::RgbaImage& image) {
    if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t(image.width) * image.height * 4)
        return;
    // A copy, so that the icon does not depend on where the pixels live.
    auto pixels = glib::BytesPtr::adopt(g_bytes_new(image.pixels.data(), image.pixels.size()));
    auto icon = glib::GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
        pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, int(image.width), int(image.height), int(image.width) * 4));
    gtk_window_set_default_icon(icon.get());
}

}  // namespace corvane::shell::gtk
