// The window operations the built-in window and web-view commands need
// beyond the public Window; each backend's window implements them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/geometry.hpp"
#include "shell/api/window.hpp"

namespace corvane::shell {

class NativeWindow : public Window {
public:
    virtual std::string title() const = 0;
    virtual double scale_factor() const = 0;
    virtual void toggle_maximize() = 0;

    // The content area, and the whole window with its frame. Positions are
    // on the desktop; a window that was never shown has none.
    virtual PhysicalSize inner_size() const = 0;
    virtual Expected<PhysicalSize> outer_size() const = 0;
    virtual Expected<PhysicalPosition> inner_position() const = 0;
    virtual Expected<PhysicalPosition> outer_position() const = 0;

    virtual bool is_maximized() const = 0;
    virtual bool is_minimized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_always_on_top() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_resizable() const = 0;
    virtual bool is_maximizable() const = 0;
    virtual bool is_minimizable() const = 0;
    virtual bool is_closable() const = 0;
    // Whether the window takes input at all.
    virtual bool is_enabled() const = 0;
    virtual Theme theme() const = 0;

    // The desktop as seen from this window's display.
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> current_monitor() const = 0;
    virtual std::optional<Monitor> primary_monitor() const = 0;
    virtual PhysicalPosition cursor_position() const = 0;

    // The window's one web view: its label, and its place inside the window.
    virtual const std::string& web_view_label() const = 0;
    virtual PhysicalPosition web_view_position() const = 0;
    virtual PhysicalSize web_view_size() const = 0;

    // Hands an event to the page's listener `handler`. `event_json` goes to
    // the page as a call argument, never as script text.
    virtual void deliver_event(std::int64_t handler, const std::string& event_json) = 0;
};

}  // namespace corvane::shell
