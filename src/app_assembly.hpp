// The application as it is put together before it is built.
#pragma once

#include <cstddef>

#include "shell/api/builder.hpp"

namespace corvane::app {

// Stack of the thread that builds the application context: 8 MiB.
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "build-context";

// The shell's defaults with the seven plugins in their fixed order (shell,
// notification, autostart, fs, dialog, http, process), the command
// dispatcher, the setup step and the window-event handler.
shell::Builder assemble_builder();

}  // namespace corvane::app
