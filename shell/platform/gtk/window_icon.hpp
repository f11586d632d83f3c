// The icon that every window of the application carries.
#pragma once

#include "config/tray_icon.hpp"

namespace corvane::shell::gtk {

// Makes `image` the icon of every window this process opens from now on,
// ours and the toolkit's (dialogs) alike. An empty image leaves the desktop's
// own default.
void set_default_window_icon(const config::RgbaImage& image);

}  // namespace corvane::shell::gtk
