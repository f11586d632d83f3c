// Brings a page back when the process that runs it ends (a crash, the memory
// limit, a kill): the same web view loads the page again, with one line on
// standard error each time. A page that keeps taking its process down is not
// reloaded more than kMaxReloadsPerMinute times a minute; the next reload
// waits until the oldest of those is a minute old.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <deque>
#include <string>

#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {

inline constexpr std::size_t kMaxReloadsPerMinute = 3;

class WebProcessRecovery {
public:
    WebProcessRecovery(WebKitWebView* view, std::string window_label);
    ~WebProcessRecovery();
    WebProcessRecovery(const WebProcessRecovery&) = delete;
    WebProcessRecovery& operator=(const WebProcessRecovery&) = delete;

private:
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    void reload();

    WebKitWebView* view_;
    std::string window_label_;
    std::deque<gint64> recent_reloads_;  // monotonic microseconds, the last minute's
    glib::SourcePtr waiting_reload_;
};

}  // namespace corvane::shell::gtk
