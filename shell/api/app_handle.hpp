// What plugins and the app's hooks may ask of the running application.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_context.hpp"
#include "shell/api/event_bus.hpp"
#include "shell/api/resource_table.hpp"
#include "shell/api/responder.hpp"
#include "shell/api/window.hpp"

namespace corvane::shell {

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual const std::string& id() const = 0;
};

class TrayRegistry;
class MenuDesktop;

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
    // Where menus are shown; none where the backend shows no menus.
    virtual MenuDesktop* menu_desktop() { return nullptr; }
    // Objects kept for pages between commands (images, menus, transfers),
    // each owned by the web view that made it.
    virtual ResourceTable& resources() = 0;
    // The pages' event listeners.
    virtual EventBus& event_bus() = 0;
    // Delivers an event to every page listener of its name, or only to those
    // of one web view. Listeners whose window has gone are forgotten.
    void emit(std::string_view event, const Json& payload, std::optional<std::string_view> webview_label = {});
    // Ends the event loop; the loop then reports this exit code.
    virtual void exit(int code) = 0;
    // Starts the program's own executable again and ends this process.
    virtual void restart() = 0;
};

// What the shell itself keeps for a page (its resources and its event
// listeners) goes when the page's document is replaced or its web view goes.
void forget_page_state(AppHandle& app, std::string_view webview_label);

}  // namespace corvane::shell
