#include "src/handle_window_event.hpp"

namespace corvane::app {

void handle_window_event(shell::Window& window, shell::WindowEvent& event) {
    if (event.kind() != shell::WindowEventKind::CloseRequested) return;
    // Should hiding fail, the close is still cancelled: a window that stays
    // open is better than losing the running page.
    [[maybe_unused]] const auto hidden = window.hide();
    event.cancel_close();
}

}  // namespace corvane::app
