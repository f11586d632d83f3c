// What the application does with window events.
#pragma once

#include "shell/api/window.hpp"

namespace corvane::app {

// A close request hides the window instead, for every window alike, so the
// page keeps running; every other event passes untouched.
void handle_window_event(shell::Window& window, shell::WindowEvent& event);

}  // namespace corvane::app
