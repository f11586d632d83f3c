// What plugins and the app's hooks may ask of the running application.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/app_context.hpp"
#include "shell/window.hpp"

namespace corvane::shell {

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual const std::string& id() const = 0;
};

class TrayRegistry;

class AppHandle {
public:
    virtual ~AppHandle() = default;
    virtual const config::AppContext& context() const = 0;
    virtual Window* window(std::string_view label) = 0;
    // The labels of all open windows, in label order.
    virtual std::vector<std::string> window_labels() const = 0;
    virtual TrayIcon* tray_by_id(std::string_view id) = 0;
    // The tray icons the page may change; none where the backend has no tray.
    virtual TrayRegistry* tray_registry() { return nullptr; }
    // Ends the event loop; the loop then reports this exit code.
    virtual void exit(int code) = 0;
    // Starts the program's own executable again and ends this process.
    virtual void restart() = 0;
};

}  // namespace corvane::shell
