// An application handle over a plain context and windows the test owns.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/api/app_handle.hpp"
#include "shell/api/native_window.hpp"

namespace corvane::shell::testing {

// State lives in public fields that tests set directly, and the overrides just read them back.
// outer_size, inner_position and outer_position fail with "not shown" while `shown` is false.
// Events are recorded, not dispatched.
class FakeWindow final : public NativeWindow {
public:
    // `label_` is declared first, so it copies `label` before `web_view_label_` moves from it.
    explicit FakeWindow(std::string label) : label_(label), web_view_label_(std::move(label)) {}
    const std::string& label() const override { return label_; }
    Expected<void> show() override { visible = true; return {}; }
    Expected<void> hide() override { visible = false; return {}; }
    bool is_visible() const override { return visible; }
    std::string title() const override { return window_title; }
    double scale_factor() const override { return scale; }
    // Flips the flag, so two calls restore the original state.
    void toggle_maximize() override { maximized = !maximized; }

    PhysicalSize inner_size() const override { return size; }
    Expected<PhysicalSize> outer_size() const override {
        if (!shown) return make_error("not shown");
        return frame.size;
    }
    Expected<PhysicalPosition> inner_position() const override {
        if (!shown) return make_error("not shown");
        return content_origin;
    }
    Expected<PhysicalPosition> outer_position() const override {
        if (!shown) return make_error("not shown");
        return frame.position;
    }
    bool is_maximized() const override { return maximized; }
    bool is_minimized() const override { return minimized; }
    bool is_fullscreen() const override { return fullscreen; }
    bool is_focused() const override { return focused; }
    bool is_always_on_top() const override { return on_top; }
    bool is_decorated() const override { return decorated; }
    bool is_resizable() const override { return resizable; }
    bool is_maximizable() const override { return maximizable; }
    bool is_minimizable() const override { return minimizable; }
    bool is_closable() const override { return closable; }
    bool is_enabled() const override { return enabled; }
    Theme theme() const override { return window_theme; }
    std::vector<Monitor> monitors() const override { return screens; }
    std::optional<Monitor> current_monitor() const override { return current; }
    std::optional<Monitor> primary_monitor() const override { return primary; }
    PhysicalPosition cursor_position() const override { return cursor; }
    const std::string& web_view_label() const override { return web_view_label_; }
    PhysicalPosition web_view_position() const override { return web_view_offset; }
    // Reports the same `size` as inner_size.
    PhysicalSize web_view_size() const override { return size; }
    void deliver_event(std::int64_t handler, const std::string& event_json) override {
        events.emplace_back(handler, event_json);
    }

    // A new window is visible, decorated, resizable, closable and enabled. `shown` is true, so the
    // position and outer-size queries succeed.
    bool visible = true, maximized = false, minimized = false, fullscreen = false, focused = false, on_top = false,
         decorated = true, resizable = true, maximizable = true, minimizable = true, closable = true, enabled = true,
         shown = true;
    std::string window_title;
    PhysicalSize size;
    PhysicalRect frame;
    PhysicalPosition content_origin, web_view_offset, cursor;
    double scale = 1;
    Theme window_theme = Theme::Light;
    std::vector<Monitor> screens;
    std::optional<Monitor> current, primary;
    // Deliveries in arrival order, each as a handler id and event JSON text.
    std::vector<std::pair<std::int64_t, std::string>> events;

private:
    std::string label_;
    std::string web_view_label_;
};

// Windows live in a std::map keyed by label, so window_labels comes out sorted. A pointer returned
// by window() stays valid while other windows are added or erased.
class FakeApp final : public AppHandle {
public:
    const config::AppContext& context() const override { return app_context; }
    Window* window(std::string_view label) override {
        auto it = windows.find(std::string(label));
        return it == windows.end() ? nullptr : &it->second;
    }
    std::vector<std::string> window_labels() const override {
        std::vector<std::string> labels;
        for (const auto& [label, window] : windows) labels.push_back(label);
        return labels;
    }
    // There is never a tray by id. The registry is null unless a test sets `trays`.
    TrayIcon* tray_by_id(std::string_view) override { return nullptr; }
    TrayRegistry* tray_registry() override { return trays; }
    ResourceTable& resources() override { return resource_table; }
    EventBus& event_bus() override { return bus; }
    // Only records the code. `exit_code` stays -1 until exit is called.
    void exit(int code) override { exit_code = code; }
    void restart() override {}

    // If the label already exists, emplace leaves the old window in place and returns it.
    FakeWindow& add_window(const std::string& label) { return windows.emplace(label, FakeWindow(label)).first->second; }

    config::AppContext app_context;
    std::map<std::string, FakeWindow> windows;
    int exit_code = -1;
    TrayRegistry* trays = nullptr;
    ResourceTable resource_table;
    EventBus bus;
};

}  // namespace corvane::shell::testing
