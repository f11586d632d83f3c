/*
 * Builds the main window definition. A non-empty kMainWindowUrl replaces the remote application's
 * address. The label keeps its default, "main". A parse failure returns before any field is set.
 */
#include "config/window_definition.hpp"

#include "config/identity.hpp"

namespace corvane::config {

Expected<WindowDefinition> main_window_definition() {
    auto address = url::parse_url(kMainWindowUrl.empty() ? web_app_address() : std::string(kMainWindowUrl));
    if (!address) return address.failure();
    WindowDefinition window;
    // app_path is left empty, since an External window uses only the parsed address.
    window.url = WindowUrl{WindowUrl::Kind::External, {}, std::move(*address)};
    window.title = std::string(kProductName);
    window.width = 1280;
    window.height = 800;
    window.minWidth = 1024;
    window.minHeight = 600;
    window.center = true;
    return window;
}

}  // namespace corvane::config
