// The window a window or web-view command acts on: the one its `label`
// argument names, or without one the window the request came from.
#pragma once

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/native_window.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

Expected<NativeWindow*> target_window(const Request& request, AppHandle& app);

}  // namespace corvane::shell
