// The web view's storage and cache folders.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "common/expected.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {

// A web context that keeps the pages' data in the application's data folder
// and their cache in its cache folder, both named by `identifier` the way the
// path group names them (~/.local/share/<identifier>, ~/.cache/<identifier>).
Expected<glib::GObjectPtr<WebKitWebContext>> make_web_context(std::string_view identifier);

}  // namespace corvane::shell::gtk
