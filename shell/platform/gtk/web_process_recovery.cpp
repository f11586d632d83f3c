/*
 * Watches a web view for the end of its web process and reloads the page, keeping the times of
 * recent reloads so there are at most kMaxReloadsPerMinute in any minute. on_terminated() either
 * reloads at once, or schedules one delayed reload on a main-loop timeout, or only logs if a
 * reload is already waiting. reload() records the time of each reload, whether immediate or
 * delayed.
 */
#include "shell/platform/gtk/web_process_recovery.hpp"

#include <cstdio>

namespace corvane::shell::gtk {
namespace {

// In microseconds, to match g_get_monotonic_time().
constexpr gint64 kMinute = 60 * G_USEC_PER_SEC;

const char* how_it_ended(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed or was killed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended";
    }
    return "ended";
}

}  // namespace

WebProcessRecovery::WebProcessRecovery(WebKitWebView* view, std::string window_label)
    : view_(view), window_label_(std::move(window_label)) {
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
}

// Disconnected so the view does not call into this object after it is destroyed.
WebProcessRecovery::~WebProcessRecovery() { g_signal_handlers_disconnect_by_data(view_, this); }

void WebProcessRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebProcessRecovery*>(data);
    const char* how = how_it_ended(reason);
    const char* window = self->window_label_.c_str();
    if (self->waiting_reload_) {
        std::fprintf(stderr, "the page of window %s %s: a reload is already waiting\n", window, how);
        return;
    }
    const gint64 now = g_get_monotonic_time();
    // Drops times a minute old or more: at 100 s, with reloads at 30 s, 70 s and 95 s, only the
    // first goes.
    while (!self->recent_reloads_.empty() && now - self->recent_reloads_.front() >= kMinute)
        self->recent_reloads_.pop_front();
    if (self->recent_reloads_.size() < kMaxReloadsPerMinute) {
        std::fprintf(stderr, "the page of window %s %s: reloading it\n", window, how);
        self->reload();
        return;
    }
    // Waits until the oldest reload is a minute old: oldest at 50 s and now 80 s gives 30 s.
    const gint64 wait = self->recent_reloads_.front() + kMinute - now;
    // Rounded up to whole seconds for the message.
    const auto seconds = static_cast<guint>((wait + G_USEC_PER_SEC - 1) / G_USEC_PER_SEC);
    std::fprintf(stderr, "the page of window %s %s: reloading it in %u s (%zu reloads in the last minute)\n", window,
                 how, seconds, self->recent_reloads_.size());
    // Converted to milliseconds, plus one, so the truncation never makes the timeout fire before
    // the minute is up.
    self->waiting_reload_ = glib::SourcePtr::adopt(g_timeout_source_new(static_cast<guint>(wait / 1000) + 1));
    g_source_set_callback(
        self->waiting_reload_.get(),
        [](gpointer recovery) -> gboolean {
            auto* waiting = static_cast<WebProcessRecovery*>(recovery);
            waiting->reload();
            // The source ends itself; the handle lets go of it after.
            waiting->waiting_reload_.reset();
            return G_SOURCE_REMOVE;
        },
        self, nullptr);
    g_source_attach(self->waiting_reload_.get(), nullptr);
}

void WebProcessRecovery::reload() {
    // Each reload is recorded when it actually happens, so a delayed one counts from the moment it
    // runs.
    recent_reloads_.push_back(g_get_monotonic_time());
    // The same address in the same web view: the bridge script and its key
    // come with the web view, so the new document has them as the old one did.
    webkit_web_view_reload(view_);
}

}  // namespace corvane::shell::gtk
