// The setup step: runs once, when the event loop is ready and the main window exists.
#pragma once

#include <string>

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"

namespace corvane::app {

// "Corvane POS v1.0.0 started" and a line feed.
std::string start_line();

// Announces the start on standard output and succeeds, even when standard
// output cannot be written (a lost start line must not stop the application).
Expected<void> setup_app(shell::AppHandle& app);

}  // namespace corvane::app
