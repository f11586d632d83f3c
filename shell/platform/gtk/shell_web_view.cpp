#include "shell/platform/gtk/shell_web_view.hpp"

#include <cstdio>

namespace corvane::shell::gtk {
namespace {

constexpr char kHandlerName[] = "corvane";
// Events go in as call arguments, never as script text, so nothing the page
// or a command supplied is ever parsed as code. A page without the event
// script ignores them.
constexpr char kEventCall[] =
    "if (typeof window.__corvane_event === 'function') window.__corvane_event(handler, event);";

using ScriptReplyPtr = glib::GRef<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source) {
    using UserScriptPtr = glib::GRef<WebKitUserScript, webkit_user_script_unref>;
    const auto script = UserScriptPtr::adopt(webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

// `text` itself when it is valid UTF-8 (the usual case, no copy), else a
// repaired copy held in `repaired`.
const char* valid_utf8(const std::string& text, glib::CharsPtr& repaired) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text.c_str();
    repaired = glib::CharsPtr::adopt(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return repaired.get();
}

// Calls a fixed page function; `arguments` is a floating vardict that the
// call takes over.
void call_page(WebKitWebView* view, const char* function_body, GVariant* arguments) {
    webkit_web_view_call_async_javascript_function(
        view, function_body, -1, arguments, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            // The page may have gone between answer and delivery; nothing to do then.
            glib::ErrorPtr error;
            glib::GObjectPtr<JSCValue>::adopt(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
        },
        nullptr);
}

// One message's way back to the script that posted it. Answered at most once
// (the responder sees to that); released unanswered, WebKit settles the
// page's side with undefined, which the bridge script ignores.
struct PendingReply {
    ScriptReplyPtr reply;
    glib::GObjectPtr<JSCContext> context;  // where the answer's value is made
    std::weak_ptr<AnswerLease> lease;
    unsigned long document = 0;
};

void send_reply(const PendingReply& pending, const Answer& answer) {
    // The web view or its document has gone since the request came: the
    // answer must not reach a page kept for going back.
    const auto lease = pending.lease.lock();
    if (!lease || lease->document != pending.document) return;
    glib::CharsPtr repaired;
    const char* payload = valid_utf8(answer.payload, repaired);
    if (!answer.ok) {
        webkit_script_message_reply_return_error_message(pending.reply.get(), payload);
        return;
    }
    const auto value = glib::GObjectPtr<JSCValue>::adopt(jsc_value_new_string(pending.context.get(), payload));
    webkit_script_message_reply_return_value(pending.reply.get(), value.get());
}

}  // namespace

ShellWebView::ShellWebView(WebKitWebContext* context, const RequestBridge& bridge,
                           const std::vector<std::string>& page_scripts, std::string label, std::string window_label)
    : bridge_(bridge),
      label_(std::move(label)),
      window_label_(std::move(window_label)),
      content_(glib::GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      lease_(std::make_shared<AnswerLease>()) {
    add_top_frame_script(content_.get(), bridge_.page_script());
    for (const auto& script : page_scripts) add_top_frame_script(content_.get(), script);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), kHandlerName, nullptr);
    g_signal_connect(content_.get(), "script-message-with-reply-received::corvane", G_CALLBACK(on_message), this);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(), nullptr));
    // A new widget's reference is floating; sinking it makes it ours.
    view_ = glib::GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

ShellWebView::~ShellWebView() {
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    lease_.reset();
}

void ShellWebView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<ShellWebView*>(data);
    ++self->lease_->document;
    const char* uri = webkit_web_view_get_uri(view);
    self->lease_->live = live_document(uri ? uri : "");
    if (self->new_document_) self->new_document_(self->label_);
}

gboolean ShellWebView::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) {
    auto* self = static_cast<ShellWebView*>(data);
    if (!jsc_value_is_string(value)) {
        self->bridge_.log_dropped("not a text message");
        return TRUE;
    }
    const auto text = glib::CharsPtr::adopt(jsc_value_to_string(value));
    const PageMessage message{text ? std::string_view(text.get()) : std::string_view(), self->lease_->live,
                              self->window_label_, self->label_};
    auto pending = std::make_shared<PendingReply>(PendingReply{
        ScriptReplyPtr::adopt(webkit_script_message_reply_ref(reply)),
        glib::add_ref(jsc_value_get_context(value)), self->lease_, self->lease_->document});
    self->bridge_.receive(message, [pending = std::move(pending)](Answer answer) { send_reply(*pending, answer); });
    return TRUE;
}

void ShellWebView::deliver_event(std::int64_t handler, const std::string& event_json) {
    glib::CharsPtr repaired;
    const char* event = valid_utf8(event_json, repaired);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "handler", g_variant_new_double(static_cast<double>(handler)));
    g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event));
    call_page(view(), kEventCall, g_variant_builder_end(&arguments));
}

}  // namespace corvane::shell::gtk
