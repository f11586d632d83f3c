// An application handle over a plain context and windows the test owns.
#pragma once

#include <map>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/native_window.hpp"

namespace corvane::shell::testing {

class FakeWindow final : public NativeWindow {
public:
    explicit FakeWindow(std::string label) : label_(std::move(label)) {}
    const std::string& label() const override { return label_; }
    Expected<void> show() override { visible = true; return {}; }
    Expected<void> hide() override { visible = false; return {}; }
    bool is_visible() const override { return visible; }
    std::string title() const override { return window_title; }
    bool is_maximized() const override { return maximized; }
    PhysicalSize inner_size() const override { return size; }
    double scale_factor() const override { return scale; }
    void toggle_maximize() override { maximized = !maximized; }

    bool visible = true;
    bool maximized = false;
    std::string window_title;
    PhysicalSize size;
    double scale = 1;

private:
    std::string label_;
};

class FakeApp final : public AppHandle {
public:
    const config::AppContext& context() const override { return app_context; }
    Window* window(std::string_view label) override {
        auto it = windows.find(std::string(label));
        return it == windows.end() ? nullptr : &it->second;
    }
    TrayIcon* tray_by_id(std::string_view) override { return nullptr; }
    void exit(int code) override { exit_code = code; }
    void restart() override {}

    config::AppContext app_context;
    std::map<std::string, FakeWindow> windows;
    int exit_code = -1;
};

}  // namespace corvane::shell::testing
