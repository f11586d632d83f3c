// A tiny HTTP server on 127.0.0.1 for test pages, served from the event loop.
#pragma once

#include <gio/gio.h>

#include <map>
#include <string>

namespace corvane::shell::testing {

class LoopbackServer {
public:
    // path -> HTML page; anything else is answered 404.
    explicit LoopbackServer(std::map<std::string, std::string> pages);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string address(const std::string& path) const;  // http://127.0.0.1:<port><path>

private:
    static gboolean on_run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self);

    std::map<std::string, std::string> pages_;
    GSocketService* service_ = nullptr;
    std::uint16_t port_ = 0;
};

}  // namespace corvane::shell::testing
