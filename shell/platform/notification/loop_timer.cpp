#include "shell/platform/notification/loop_timer.hpp"

#include <algorithm>
#include <utility>

namespace corvane::shell::plugins::notification {

LoopTimer::LoopTimer(std::chrono::milliseconds delay, std::function<void()> fire) : fire_(std::move(fire)) {
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, G_MAXUINT);
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(ms), &LoopTimer::on_timeout, this, nullptr);
}

LoopTimer::~LoopTimer() {
    if (source_ != 0) g_source_remove(source_);
}

gboolean LoopTimer::on_timeout(gpointer data) {
    auto* self = static_cast<LoopTimer*>(data);
    self->source_ = 0;
    // The callback usually destroys this timer (its record goes), so it runs
    // from a copy and nothing of the timer is touched afterwards.
    const auto fire = self->fire_;
    fire();
    return G_SOURCE_REMOVE;
}

}  // namespace corvane::shell::plugins::notification
