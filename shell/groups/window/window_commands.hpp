// The window group's commands that act on one window, split by concern: the
// window's own state, and the desktop as seen from it.
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "common/expected.hpp"
#include "shell/api/native_window.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

using WindowCommand = std::function<Expected<Json>(NativeWindow&, const Request&)>;
using WindowCommandTable = std::map<std::string_view, WindowCommand>;

const WindowCommandTable& window_state_commands();
const WindowCommandTable& window_desktop_commands();

}  // namespace corvane::shell
