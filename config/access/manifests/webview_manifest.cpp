// Web views: the page may list them and read their position and size; it may
// not create, move, print or clear them. The devtools toggle is granted though
// the group does not serve it.
#include "config/access/access_group.hpp"

namespace corvane::config::access {

AccessGroup webview_group() {
    return rule_group("core:webview", "webview",
                      {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
                       "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
                       "set_webview_background_color", "set_webview_focus", "set_webview_position",
                       "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
                       "webview_show", "webview_size"},
                      {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"});
}

}  // namespace corvane::config::access
