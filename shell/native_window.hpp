// The window operations the built-in window commands need beyond the public
// Window; each backend's window implements them.
#pragma once

#include <string>

#include "shell/window.hpp"

namespace corvane::shell {

struct PhysicalSize {
    long width = 0;
    long height = 0;
};

class NativeWindow : public Window {
public:
    virtual std::string title() const = 0;
    virtual bool is_maximized() const = 0;
    // The content area in device pixels.
    virtual PhysicalSize inner_size() const = 0;
    virtual double scale_factor() const = 0;
    virtual void toggle_maximize() = 0;
};

}  // namespace corvane::shell
