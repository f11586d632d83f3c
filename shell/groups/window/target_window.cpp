/*
 * Looks up the `label` argument, or without one the requesting window's label. A window that is
 * not a NativeWindow is reported as not found.
 */
#include "shell/groups/window/target_window.hpp"

namespace corvane::shell {

Expected<NativeWindow*> target_window(const Request& request, AppHandle& app) {
    auto label = read_optional_string_arg(request, "label");
    if (!label) return label.failure();
    const std::string target = label->value_or(request.window_label);
    auto* window = dynamic_cast<NativeWindow*>(app.window(target));
    if (!window) return make_error(ErrorKind::not_found, "window not found: " + target);
    return window;
}

}  // namespace corvane::shell
