// What a page may read of a window, and the one change it may ask for.
#include "shell/groups/geometry_json.hpp"
#include "shell/groups/window/window_commands.hpp"

namespace corvane::shell {
namespace {

// Wraps a plain getter that cannot fail. The request is ignored and the getter's value is
// converted with the Json constructor.
template <class Read>
WindowCommand reading(Read read) {
    return [read](NativeWindow& window, const Request&) -> Expected<Json> { return Json(read(window)); };
}

// Used by getters that can fail, such as outer size and both positions. A failure is passed on,
// otherwise the value goes through convert, which takes T by value.
template <class T>
Expected<Json> as_json(const Expected<T>& value, Json (*convert)(T)) {
    if (!value) return value.failure();
    return convert(*value);
}

}  // namespace

const WindowCommandTable& window_state_commands() {
    // Built once on first call as a function-local static. window_group iterates it to register
    // one command per entry.
    static const WindowCommandTable kCommands = {
        {"title", reading([](NativeWindow& w) { return w.title(); })},
        {"scale_factor", reading([](NativeWindow& w) { return w.scale_factor(); })},
        {"inner_size", reading([](NativeWindow& w) { return size_json(w.inner_size()); })},
        {"outer_size", [](NativeWindow& w, const Request&) { return as_json(w.outer_size(), size_json); }},
        {"inner_position", [](NativeWindow& w, const Request&) { return as_json(w.inner_position(), position_json); }},
        {"outer_position", [](NativeWindow& w, const Request&) { return as_json(w.outer_position(), position_json); }},
        {"is_visible", reading([](NativeWindow& w) { return w.is_visible(); })},
        {"is_maximized", reading([](NativeWindow& w) { return w.is_maximized(); })},
        {"is_minimized", reading([](NativeWindow& w) { return w.is_minimized(); })},
        {"is_fullscreen", reading([](NativeWindow& w) { return w.is_fullscreen(); })},
        {"is_focused", reading([](NativeWindow& w) { return w.is_focused(); })},
        {"is_always_on_top", reading([](NativeWindow& w) { return w.is_always_on_top(); })},
        {"is_decorated", reading([](NativeWindow& w) { return w.is_decorated(); })},
        {"is_resizable", reading([](NativeWindow& w) { return w.is_resizable(); })},
        {"is_maximizable", reading([](NativeWindow& w) { return w.is_maximizable(); })},
        {"is_minimizable", reading([](NativeWindow& w) { return w.is_minimizable(); })},
        {"is_closable", reading([](NativeWindow& w) { return w.is_closable(); })},
        {"is_enabled", reading([](NativeWindow& w) { return w.is_enabled(); })},
        {"theme", reading([](NativeWindow& w) { return w.theme() == Theme::Dark ? "dark" : "light"; })},
        {"internal_toggle_maximize",
         [](NativeWindow& w, const Request&) -> Expected<Json> {
             // This is the only state change in the table; it returns no result, and the command
             // answers null.
             w.toggle_maximize();
             return Json(nullptr);
         }},
    };
    return kCommands;
}

}  // namespace corvane::shell
