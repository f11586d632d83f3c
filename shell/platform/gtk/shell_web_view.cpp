#include "shell/platform/gtk/shell_web_view.hpp"

#include <cstdio>

namespace corvane::shell::gtk {
namespace {

constexpr char kHandlerName[] = "corvane";
// The answer goes in as call arguments, never as script text, so nothing the
// page or a command supplied is ever parsed as code.
constexpr char kAnswerCall[] = "window.__corvane_answer(id, ok, payload);";
// Events go the same way; a page without the event script ignores them.
constexpr char kEventCall[] =
    "if (typeof window.__corvane_event === 'function') window.__corvane_event(handler, event);";

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source) {
    using UserScriptPtr = glib::GRef<WebKitUserScript, webkit_user_script_unref>;
    const auto script = UserScriptPtr::adopt(webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

std::string valid_utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    const auto valid = glib::CharsPtr::adopt(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return std::string(valid.get());
}

// Calls one of the bridge's fixed page functions; `arguments` is a floating
// vardict that the call takes over.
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

void deliver(const std::weak_ptr<AnswerLease>& weak_lease, unsigned long document, std::int64_t id,
             const Answer& answer) {
    const auto lease = weak_lease.lock();
    if (!lease || lease->document != document) return;
    const std::string payload = valid_utf8(answer.payload);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "id", g_variant_new_double(static_cast<double>(id)));
    // Call arguments take numbers and strings but no booleans: 1 for success, 0 otherwise.
    g_variant_builder_add(&arguments, "{sv}", "ok", g_variant_new_double(answer.ok ? 1 : 0));
    g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload.c_str()));
    call_page(lease->view, kAnswerCall, g_variant_builder_end(&arguments));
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
    webkit_user_content_manager_register_script_message_handler(content_.get(), kHandlerName);
    g_signal_connect(content_.get(), "script-message-received::corvane", G_CALLBACK(on_message), this);

    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(), nullptr));
    // A new widget's reference is floating; sinking it makes it ours.
    view_ = glib::GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
    lease_->view = view;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

ShellWebView::~ShellWebView() {
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    lease_.reset();
}

void ShellWebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<ShellWebView*>(data);
    ++self->lease_->document;
    if (self->new_document_) self->new_document_(self->label_);
}

void ShellWebView::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<ShellWebView*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return self->bridge_.log_dropped("not a text message");
    const auto text = glib::CharsPtr::adopt(jsc_value_to_string(value));
    const std::string message_text(text ? text.get() : "");
    // The bridge script runs in the top frame only, so the web view's address
    // is the address of the frame that sent the request.
    const char* uri = webkit_web_view_get_uri(self->view());
    const PageMessage message{message_text, uri ? uri : "", self->window_label_, self->label_};
    std::weak_ptr<AnswerLease> lease = self->lease_;
    const unsigned long document = self->lease_->document;
    self->bridge_.receive(message, [lease, document](std::int64_t id, const Answer& answer) {
        deliver(lease, document, id, answer);
    });
}

void ShellWebView::deliver_event(std::int64_t handler, const std::string& event_json) {
    const std::string event = valid_utf8(event_json);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "handler", g_variant_new_double(static_cast<double>(handler)));
    g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event.c_str()));
    call_page(view(), kEventCall, g_variant_builder_end(&arguments));
}

}  // namespace corvane::shell::gtk
