/*
 * Delivers events to page listeners and drops a page's shell-side state. emit copies the matching
 * listeners from the event bus and sends each one a JSON text holding the event, the listener id
 * and the payload through its window. It then forgets windows not found as native windows.
 */
#include "shell/api/app_handle.hpp"

#include "shell/api/native_window.hpp"

namespace corvane::shell {

void AppHandle::emit(std::string_view event, const Json& payload, std::optional<std::string_view> webview_label) {
    EventBus& bus = event_bus();
    std::vector<std::string> gone;
    for (const auto& [id, listener] : bus.listeners_of(event, webview_label)) {
        auto* target = dynamic_cast<NativeWindow*>(window(listener.window_label));
        if (!target) {
            gone.push_back(listener.window_label);
            continue;
        }
        const Json delivered{{"event", event}, {"id", id}, {"payload", payload}};
        target->deliver_event(listener.handler, delivered.dump());
    }
    for (const auto& label : gone) bus.forget_window(label);
}

void forget_page_state(AppHandle& app, std::string_view webview_label) {
    app.resources().forget_owner(webview_label);
    app.event_bus().forget_web_view(webview_label);
}

}  // namespace corvane::shell
