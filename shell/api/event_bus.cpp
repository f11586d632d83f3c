/*
 * Validates event names and keeps the page listeners in an id-ordered map. listen hands out
 * increasing ids. listeners_of returns copies filtered by event and, optionally, by web view. The
 * forget calls drop every listener of one window or one web view.
 */
#include "shell/api/event_bus.hpp"

#include <algorithm>

namespace corvane::shell {
namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
}

}  // namespace

Expected<void> check_event_name(std::string_view name) {
    if (name.empty()) return make_error("event name must not be empty");
    // "app:ready" passes, while "a.b" or "a b" fails on the dot or the space.
    if (!std::all_of(name.begin(), name.end(), is_name_char))
        return make_error("event name may contain only letters, digits, '-', '/', ':' and '_': " + std::string(name));
    return {};
}

std::int64_t EventBus::listen(Listener listener) {
    // next_id_ starts at 1 and only grows, so 0 is never an id and no id repeats.
    const std::int64_t id = next_id_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void EventBus::unlisten(std::string_view webview_label, std::string_view event, std::int64_t id) {
    const auto it = listeners_.find(id);
    // A mismatched web view or event leaves the listener in place, so one web view cannot remove a
    // listener another registered.
    if (it != listeners_.end() && it->second.webview_label == webview_label && it->second.event == event)
        listeners_.erase(it);
}

std::vector<std::pair<std::int64_t, Listener>> EventBus::listeners_of(
    std::string_view event, std::optional<std::string_view> webview_label) const {
    std::vector<std::pair<std::int64_t, Listener>> found;
    for (const auto& [id, listener] : listeners_)
        if (listener.event == event && (!webview_label || listener.webview_label == *webview_label))
            found.emplace_back(id, listener);
    return found;
}

void EventBus::forget_window(std::string_view window_label) {
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.window_label == window_label; });
}

void EventBus::forget_web_view(std::string_view webview_label) {
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.webview_label == webview_label; });
}

}  // namespace corvane::shell
