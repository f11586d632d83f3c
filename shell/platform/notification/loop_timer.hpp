// A one-shot timer on the default main context.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

#include "shell/plugins/notification/desktop_notifications.hpp"

namespace corvane::shell::plugins::notification {

// Fires `fire` once after the delay unless it is destroyed first. Copying is deleted because the
// pending source holds this object's address.
class LoopTimer final : public DesktopNotifications::Timer {
public:
    LoopTimer(std::chrono::milliseconds delay, std::function<void()> fire);
    ~LoopTimer() override;
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;

private:
    static gboolean on_timeout(gpointer data);
    std::function<void()> fire_;
    // Id of the pending GLib source, reset to 0 once it has fired.
    guint source_ = 0;
};

}  // namespace corvane::shell::plugins::notification
