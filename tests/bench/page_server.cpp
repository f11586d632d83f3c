/*
 * Serves fixed HTML pages through libsoup on the IPv4 loopback interface and reports each request
 * path to a callback. start builds the object, registers on_message with the raw object pointer as
 * its user data, listens, then reads back the port actually bound. on_message looks the path up in
 * pages_, sets the response, then calls on_request_. The destructor removes the handler and
 * disconnects before the members are destroyed, so the handler is gone before the object it points
 * at.
 */
#include "tests/bench/page_server.hpp"

namespace corvane::bench {

PageServer::PageServer(Pages pages, RequestSink on_request)
    : pages_(std::move(pages)), on_request_(std::move(on_request)) {}

Expected<std::unique_ptr<PageServer>> PageServer::start(std::uint16_t port, Pages pages, RequestSink on_request) {
    // Plain new rather than make_unique, because the constructor is private.
    std::unique_ptr<PageServer> server(new PageServer(std::move(pages), std::move(on_request)));
    server->server_ = shell::glib::GObjectPtr<SoupServer>::adopt(soup_server_new(nullptr, nullptr));
    // A null path registers the handler for every path. The raw pointer given as user data stays
    // valid because the object is heap-allocated and only the owning unique_ptr moves out of
    // start.
    soup_server_add_handler(server->server_.get(), nullptr, on_message, server.get(), nullptr);
    GError* raw_error = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* wanted = g_inet_socket_address_new(loopback, port);
    const bool listening = soup_server_listen(server->server_.get(), wanted, static_cast<SoupServerListenOptions>(0),
                                              &raw_error);
    g_object_unref(wanted);
    g_object_unref(loopback);
    // The error is adopted before listening is tested, so it is freed whether or not the call
    // failed.
    if (auto error = shell::glib::ErrorPtr::adopt(raw_error); !listening)
        return make_error("cannot serve on 127.0.0.1:" + std::to_string(port) + ": " +
                          (error ? error.get()->message : "unknown error"));
    GSList* uris = soup_server_get_uris(server->server_.get());
    // With port 0 the system picks a free port, and the first listening URI gives the real one. If
    // no URI comes back, port_ stays 0.
    if (uris) server->port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return server;
}

PageServer::~PageServer() {
    if (server_) {
        soup_server_remove_handler(server_.get(), nullptr);
        soup_server_disconnect(server_.get());
    }
}

std::string PageServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void PageServer::on_message(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<PageServer*>(data);
    // A null path becomes "", which matches a page only if one is stored under an empty key.
    const std::string requested = path ? path : "";
    // Every run starts with empty caches; the page must never come from one.
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
    if (const auto page = self->pages_.find(requested); page != self->pages_.end()) {
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, page->second.data(),
                                         page->second.size());
    } else {
        soup_server_message_set_status(message, SOUP_STATUS_NO_CONTENT, nullptr);
    }
    // Runs after the response is set, for found and missing paths alike, so a page's load report
    // arrives even though that path is answered 204.
    if (self->on_request_) self->on_request_(requested);
}

}  // namespace corvane::bench
