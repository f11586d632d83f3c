// The HTTP plugin's transport over libsoup 3: one session, its cookies in a
// text cookie jar, each exchange read in chunks up to the response limit.
#include <libsoup/soup.h>

#include <memory>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/plugins/http/http_transport.hpp"

namespace corvane::shell::plugins {
namespace {

// Each read asks for at most this much; the response limit is checked after every chunk.
constexpr gsize kChunkBytes = 64 * 1024;

// One request on its way; lives until its answer is given.
struct Exchange {
    // A reference of its own, taken in send(), so the session stays alive while this request runs.
    glib::GObjectPtr<SoupSession> session;
    glib::GObjectPtr<SoupMessage> message;
    glib::GObjectPtr<GCancellable> cancellable;
    glib::GObjectPtr<GInputStream> stream;
    HttpResponse response;
    HttpTransport::Done done;

    // The callback is moved out first, so the answer is given at most once even if finish() runs
    // again.
    void finish(Expected<HttpResponse> result) {
        auto answer = std::move(done);
        if (answer) answer(std::move(result));
    }
};

Error failure_of(const glib::ErrorPtr& error) {
    // A cancelled request is reported as cancelled; any other error carries GLib's message.
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return make_error("request cancelled");
    return make_error("request failed: " + std::string(error ? error.get()->message : "unknown error"));
}

// Declared ahead because on_chunk and read_next call each other.
void read_next(std::unique_ptr<Exchange> exchange);

void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
    // Taking ownership here means the exchange is freed when this chunk ends it, or passed on to
    // the next read.
    std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(data));
    glib::ErrorPtr error;
    const auto chunk = glib::BytesPtr::adopt(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, error.out()));
    if (!chunk) return exchange->finish(failure_of(error));
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk.get(), &size));
    // A zero-length chunk marks the end of the body, and the collected response is the answer.
    if (size == 0) return exchange->finish(std::move(exchange->response));
    // The total is checked before appending, so the body never grows past kMaxResponseBytes.
    if (exchange->response.body.size() + size > kMaxResponseBytes)
        return exchange->finish(make_error("the response is larger than the limit of 64 MiB"));
    exchange->response.body.insert(exchange->response.body.end(), bytes, bytes + size);
    read_next(std::move(exchange));
}

void read_next(std::unique_ptr<Exchange> exchange) {
    GInputStream* stream = exchange->stream.get();
    GCancellable* cancellable = exchange->cancellable.get();
    // Ownership passes to the read's callback through release(); on_chunk takes it back.
    g_input_stream_read_bytes_async(stream, kChunkBytes, G_PRIORITY_DEFAULT, cancellable, on_chunk, exchange.release());
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(data));
    glib::ErrorPtr error;
    // The body stream comes once the headers are in; a failed or cancelled send leaves it null.
    exchange->stream = glib::GObjectPtr<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, error.out()));
    if (!exchange->stream) return exchange->finish(failure_of(error));
    SoupMessage* message = exchange->message.get();
    exchange->response.status = static_cast<int>(soup_message_get_status(message));
    const char* reason = soup_message_get_reason_phrase(message);
    exchange->response.status_text = reason ? reason : "";
    // The message's URI at this point, which libsoup updates when it follows a redirect.
    const auto final_uri = glib::CharsPtr::adopt(g_uri_to_string(soup_message_get_uri(message)));
    exchange->response.url = final_uri ? final_uri.get() : "";
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) exchange->response.headers.emplace_back(name, value);
    const goffset length = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
    // A declared length over the limit fails before any body is read; without a declared length,
    // the per-chunk check applies.
    if (length > 0 && static_cast<std::uint64_t>(length) > kMaxResponseBytes)
        return exchange->finish(make_error("the response is larger than the limit of 64 MiB"));
    read_next(std::move(exchange));
}

class SoupExchangeHandle final : public HttpExchange {
public:
    explicit SoupExchangeHandle(glib::GObjectPtr<GCancellable> cancellable) : cancellable_(std::move(cancellable)) {}
    // The pending send or read then ends with a cancelled error, which is answered as "request
    // cancelled".
    void cancel() override { g_cancellable_cancel(cancellable_.get()); }

private:
    glib::GObjectPtr<GCancellable> cancellable_;
};

class SoupTransport final : public HttpTransport {
public:
    SoupTransport() : session_(glib::GObjectPtr<SoupSession>::adopt(soup_session_new())) {}

    Expected<void> use_cookie_file(const std::string& path) override {
        // The jar reads and writes the file at path; FALSE means it is not read-only.
        auto jar = glib::GObjectPtr<SoupCookieJar>::adopt(soup_cookie_jar_text_new(path.c_str(), FALSE));
        soup_session_add_feature(session_.get(), SOUP_SESSION_FEATURE(jar.get()));
        return {};
    }

    std::unique_ptr<HttpExchange> send(HttpRequestSpec request, Done done) override {
        auto cancellable = glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new());
        // The handle and the exchange each hold a reference to the same cancellable, so cancel()
        // reaches the request however long either lives.
        auto handle = std::make_unique<SoupExchangeHandle>(glib::add_ref(cancellable.get()));
        auto message = glib::GObjectPtr<SoupMessage>::adopt(soup_message_new(request.method.c_str(), request.url.c_str()));
        // soup_message_new gives null for a method and URL it cannot make into a message.
        if (!message) {
            // Answered from the loop, never inside send().
            auto* pending = new Done(std::move(done));
            g_idle_add_once(
                [](gpointer data) {
                    // The idle callback owns the moved Done and frees it after answering.
                    std::unique_ptr<Done> answer(static_cast<Done*>(data));
                    (*answer)(make_error(ErrorKind::argument, "the address cannot be requested"));
                },
                pending);
            // The handle is still returned; its cancel has nothing to call off.
            return handle;
        }
        SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
        for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (!request.body.empty()) {
            auto body = glib::BytesPtr::adopt(g_bytes_new(request.body.data(), request.body.size()));
            soup_message_set_request_body_from_bytes(message.get(), nullptr, body.get());
        }
        // From here the exchange is owned by the callbacks: first on_sent, then each on_chunk,
        // until finish().
        auto* exchange = new Exchange{glib::add_ref(session_.get()), std::move(message), std::move(cancellable), {}, {},
                                      std::move(done)};
        soup_session_send_async(exchange->session.get(), exchange->message.get(), G_PRIORITY_DEFAULT,
                                exchange->cancellable.get(), on_sent, exchange);
        return handle;
    }

private:
    glib::GObjectPtr<SoupSession> session_;
};

}  // namespace

std::unique_ptr<HttpTransport> make_platform_http_transport() { return std::make_unique<SoupTransport>(); }

}  // namespace corvane::shell::plugins
