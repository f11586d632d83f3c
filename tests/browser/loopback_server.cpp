/*
 * Serves fixed HTTP replies for browser tests on a loopback IPv4 port that the system picks. The
 * constructor binds port 0, reads back the port it was given, connects on_run to the service's run
 * signal and starts the service. From then on, on_run handles each connection on a worker thread:
 * it reads up to the end of the request headers, looks up the request path in replies_, writes one
 * whole response and closes the connection. replies_ is filled before the service starts and is
 * only read afterwards, so the threads share it without a lock. The destructor stops and closes
 * the listener before it disconnects the handler and drops the service.
 */
#include "loopback_server.hpp"

#include <stdexcept>

namespace corvane::shell::testing {

namespace {

// Each page becomes a 200 reply with no redirect and no delay.
std::map<std::string, LoopbackServer::Reply> as_replies(const std::map<std::string, std::string>& pages) {
    std::map<std::string, LoopbackServer::Reply> replies;
    for (const auto& [path, body] : pages) replies[path].body = body;
    return replies;
}

}  // namespace

LoopbackServer::LoopbackServer(const std::map<std::string, std::string>& pages) : LoopbackServer(as_replies(pages)) {}

LoopbackServer::LoopbackServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
    // One thread per connection: the browser opens spare connections that send
    // nothing, and a blocking read on one must not hold up the others.
    service_ = g_threaded_socket_service_new(8);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system choose a free port, which is read back from `bound` once the bind
    // succeeds.
    GSocketAddress* wanted = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    GError* error = nullptr;
    const bool ok = g_socket_listener_add_address(G_SOCKET_LISTENER(service_), wanted, G_SOCKET_TYPE_STREAM,
                                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
    g_object_unref(wanted);
    g_object_unref(loopback);
    if (!ok) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot listen on loopback: " + message);
    }
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_signal_connect(service_, "run", G_CALLBACK(on_run), this);
    g_socket_service_start(service_);
}

LoopbackServer::~LoopbackServer() {
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    // Removes on_run before the object goes away, so no later run signal reaches a destroyed
    // server.
    g_signal_handlers_disconnect_by_data(service_, this);
    g_object_unref(service_);
}

std::string LoopbackServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

gboolean LoopbackServer::on_run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
    auto* self = static_cast<LoopbackServer*>(data);
    // Runs on the service's own thread; replies_ is only read after start.
    g_socket_set_timeout(g_socket_connection_get_socket(connection), 5);
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    std::string request;
    char buffer[4096];
    // Reads only until the blank line that ends the headers, or until 64 KiB. A request body is
    // never read.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path is the text between the first two spaces of the request line: "GET /a.html
    // HTTP/1.1" gives "/a.html". A request with no space gives an empty path, which finds no
    // reply.
    const auto path_start = request.find(' ');
    const auto path_end = request.find(' ', path_start + 1);
    const std::string path =
        path_start == std::string::npos ? "" : request.substr(path_start + 1, path_end - path_start - 1);
    const auto found = self->replies_.find(path);
    // The reply used for an unknown path: its body says not found, with no redirect and no delay.
    const Reply missing{"not found", "", 0};
    const Reply& reply = found == self->replies_.end() ? missing : found->second;
    if (reply.delay_ms > 0) g_usleep(gulong{reply.delay_ms} * 1000);
    // An unknown path gets 404. A known one gets 302 when it names a redirect and 200 otherwise.
    const std::string status = found == self->replies_.end() ? "404 Not Found"
                               : reply.redirect_to.empty()   ? "200 OK"
                                                             : "302 Found";
    const std::string location = reply.redirect_to.empty() ? "" : "\r\nLocation: " + reply.redirect_to;
    // Content-Length and Connection: close let the browser read exactly one reply and then see the
    // connection end.
    const std::string response = "HTTP/1.1 " + status + location +
                                 "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(out, response.data(), response.size(), nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
}

}  // namespace corvane::shell::testing
