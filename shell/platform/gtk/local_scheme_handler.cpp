/*
 * Serves the shell's local scheme to WebKit. register_local_scheme installs answer as the handler,
 * with a heap SchemeSource holding the store, the policy and a nonce source; WebKit deletes it
 * through the destroy callback. answer checks the method and gets the reply from
 * answer_local_request. finish wraps the body in a memory stream and sets the status, content type
 * and headers.
 */
#include "shell/platform/gtk/local_scheme_handler.hpp"

#include <libsoup/soup.h>

#include <optional>
#include <string_view>

#include "shell/bridge/local_scheme.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {
namespace {

// Holds references, so the store and policy string must outlive the context; only the nonce source
// is owned.
struct SchemeSource {
    const config::AssetStore& store;
    const std::string& policy;
    NonceSource nonces;
};

void finish(WebKitURISchemeRequest* request, std::string_view body, int status, const char* mime_type,
            const std::optional<std::string>& policy) {
    // g_bytes_new copies the body, so the view may point into a response that is freed once answer
    // returns.
    auto bytes = glib::BytesPtr::adopt(g_bytes_new(body.data(), body.size()));
    auto stream = glib::GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto reply = glib::GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
    // The status is set only for non-OK replies; OK keeps the response's default.
    if (status != SOUP_STATUS_OK) webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(reply.get(), mime_type);
    // The type goes in the headers too: the engine's own field is not one
    // that a page or a fetch sees.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mime_type);
    // A 405 names the methods that are accepted.
    if (status == kMethodNotAllowed) soup_message_headers_append(headers, "Allow", "GET, HEAD");
    if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
    const auto* source = static_cast<const SchemeSource*>(data);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // A null method is checked as the empty string.
    if (!local_method_allowed(method ? method : "")) {
        finish(request, "", kMethodNotAllowed, "text/plain", std::nullopt);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto response = answer_local_request(source->store, source->policy, path ? path : "", source->nonces);
    if (!response) {
        // A failed lookup finishes as a GIO not-found error with the message, not as an HTTP
        // reply, so it carries no status, type or headers.
        auto error = glib::ErrorPtr::adopt(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error().c_str()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    const bool head = std::string_view(method) == "HEAD";
    // HEAD gets the same type and headers as GET, but a zero-length body and stream.
    const std::string_view body(reinterpret_cast<const char*>(response->body.data()), head ? 0 : response->body.size());
    finish(request, body, SOUP_STATUS_OK, response->mime_type.c_str(), response->content_security_policy);
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const config::AssetStore& store, const std::string& policy) {
    const std::string scheme(kLocalScheme);
    // Freed by the destroy callback once WebKit drops the handler, not by this function.
    auto* source = new SchemeSource{store, policy, random_nonce_source()};
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, source,
                                           [](gpointer data) { delete static_cast<SchemeSource*>(data); });
    // Secure, so that the start page is a secure context like the remote
    // application; CORS-enabled, so that its pages may fetch each other.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace corvane::shell::gtk
