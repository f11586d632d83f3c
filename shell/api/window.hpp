// A window of the shell and the events it delivers to listeners.
#pragma once

#include <functional>
#include <string>

#include "common/expected.hpp"

namespace corvane::shell {

class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual Expected<void> show() = 0;
    virtual Expected<void> hide() = 0;
    virtual bool is_visible() const = 0;
};

enum class WindowEventKind { CloseRequested, Destroyed, Moved, Resized, Focused, Unfocused, ScaleChanged };

class WindowEvent {
public:
    explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
    WindowEventKind kind() const { return kind_; }
    // Only meaningful for CloseRequested: keep the window.
    void cancel_close() { close_cancelled_ = true; }
    bool close_cancelled() const { return close_cancelled_; }

private:
    WindowEventKind kind_;
    bool close_cancelled_ = false;
};

using WindowEventListener = std::function<void(Window&, WindowEvent&)>;

}  // namespace corvane::shell
