// Small stand-ins for the shell's window and application handle, recording
// what the code under test asks of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/request.hpp"
#include "shell/api/window.hpp"

namespace corvane::test {

// Starts visible. hide counts every call, including calls made to fail through hide_fails, which
// leave the window visible.
class FakeWindow final : public shell::Window {
public:
    explicit FakeWindow(std::string label, bool hide_fails = false)
        : label_(std::move(label)), hide_fails_(hide_fails) {}
    const std::string& label() const override { return label_; }
    Expected<void> show() override {
        visible_ = true;
        return {};
    }
    Expected<void> hide() override {
        ++hide_calls;
        if (hide_fails_) return make_error("window is gone");
        visible_ = false;
        return {};
    }
    bool is_visible() const override { return visible_; }

    int hide_calls = 0;

private:
    std::string label_;
    bool hide_fails_;
    bool visible_ = true;
};

class FakeTray final : public shell::TrayIcon {
public:
    explicit FakeTray(std::string id) : id_(std::move(id)) {}
    const std::string& id() const override { return id_; }

private:
    std::string id_;
};

// Offers one tray with id main and no windows. Tray lookups, exit codes and restarts are recorded
// instead of acted on, so tests can inspect them afterwards.
class FakeAppHandle final : public shell::AppHandle {
public:
    const config::AppContext& context() const override { return context_; }
    shell::Window* window(std::string_view) override { return nullptr; }
    std::vector<std::string> window_labels() const override { return {}; }
    // Every lookup is recorded, found or not; only the id main returns the tray.
    shell::TrayIcon* tray_by_id(std::string_view id) override {
        tray_queries.emplace_back(id);
        return id == tray_.id() ? &tray_ : nullptr;
    }
    shell::ResourceTable& resources() override { return resources_; }
    shell::EventBus& event_bus() override { return event_bus_; }
    // exit and restart only record the request, so after a command runs a test can check
    // exit_codes and restarts.
    void exit(int code) override { exit_codes.push_back(code); }
    void restart() override { ++restarts; }

    std::vector<std::string> tray_queries;
    std::vector<int> exit_codes;
    int restarts = 0;

private:
    config::AppContext context_;
    FakeTray tray_{"main"};
    shell::ResourceTable resources_;
    shell::EventBus event_bus_;
};

// Collects the answers given through a request's responder.
struct AnswerLog {
    std::vector<shell::Answer> answers;
    // The responder keeps a pointer to this log, so the log must outlive every request built from
    // it.
    shell::Responder responder() {
        return shell::Responder([this](shell::Answer answer) { answers.push_back(std::move(answer)); });
    }
};

// Both the window and webview labels are main, and every answer sent through the request is
// appended to log.
inline shell::Request make_request(std::string command, shell::Json arguments, AnswerLog& log) {
    shell::Request request;
    request.command = std::move(command);
    request.payload = std::move(arguments);
    request.window_label = "main";
    request.webview_label = "main";
    request.responder = log.responder();
    return request;
}

}  // namespace corvane::test
