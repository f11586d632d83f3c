// Who listens to which event: the event group's registry of page listeners.
// Each listener belongs to one web view and names a handler that lives in
// that web view's page.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"

namespace corvane::shell {

// Letters, digits, "-", "/", ":" and "_"; at least one of them.
Expected<void> check_event_name(std::string_view name);

struct Listener {
    std::string event;
    std::string webview_label;
    std::string window_label;
    std::int64_t handler = 0;
};

class EventBus {
public:
    // Gives the listener's id; ids are never reused within a run.
    std::int64_t listen(Listener listener);
    // Only the web view that registered a listener may remove it; anything
    // else leaves the registry as it was.
    void unlisten(std::string_view webview_label, std::string_view event, std::int64_t id);
    // Every listener of the event, or only those of one web view, by id.
    std::vector<std::pair<std::int64_t, Listener>> listeners_of(std::string_view event,
                                                                std::optional<std::string_view> webview_label) const;
    // Forgets the listeners of web views whose window has gone.
    void forget_window(std::string_view window_label);
    void forget_web_view(std::string_view webview_label);

private:
    std::map<std::int64_t, Listener> listeners_;
    std::int64_t next_id_ = 1;
};

}  // namespace corvane::shell
