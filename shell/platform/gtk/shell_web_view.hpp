// One web view with the page bridge: the bridge script in the top frame of
// every page, the message handler, and the return path for answers.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/bridge/request_bridge.hpp"

namespace corvane::shell::gtk {

// The document an answer is meant for: held by the web view, borrowed by
// pending answers through a weak pointer, so an answer arriving after the web
// view is gone finds nothing and is dropped.
struct AnswerLease {
    // Counts committed loads; an answer meant for an earlier document is
    // dropped, so a page kept for going back never receives it.
    unsigned long document = 0;
    // The address and origin of the live document, recorded when it committed.
    LiveDocument live;
};

class ShellWebView {
public:
    ShellWebView(WebKitWebContext* context, const RequestBridge& bridge, const std::vector<std::string>& page_scripts,
                 std::string label, std::string window_label);
    ~ShellWebView();
    ShellWebView(const ShellWebView&) = delete;
    ShellWebView& operator=(const ShellWebView&) = delete;

    WebKitWebView* view() const { return view_.get(); }
    GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
    const std::string& label() const { return label_; }
    // Calls the page's event function with a listener's handler and the
    // event as JSON text.
    void deliver_event(std::int64_t handler, const std::string& event_json);
    // Called with the web view's label each time a new document commits.
    void on_new_document(std::function<void(const std::string&)> sink) { new_document_ = std::move(sink); }

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

    const RequestBridge& bridge_;
    std::string label_;
    std::string window_label_;
    glib::GObjectPtr<WebKitUserContentManager> content_;
    glib::GObjectPtr<WebKitWebView> view_;
    std::shared_ptr<AnswerLease> lease_;
    std::function<void(const std::string&)> new_document_;
};

}  // namespace corvane::shell::gtk
