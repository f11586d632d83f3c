// A tiny HTTP server on 127.0.0.1 for test pages, served from the event loop.
#pragma once

#include <gio/gio.h>

#include <map>
#include <string>

namespace corvane::shell::testing {

class LoopbackServer {
public:
    // One path's answer: a page, or a redirect (302) when `redirect_to` is
    // set; sent after `delay_ms`, for a navigation that takes its time.
    struct Reply {
        std::string body;
        std::string redirect_to;
        unsigned delay_ms = 0;
    };

    // path -> HTML page; anything else is answered 404.
    explicit LoopbackServer(const std::map<std::string, std::string>& pages);
    explicit LoopbackServer(std::map<std::string, Reply> replies);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string address(const std::string& path) const;  // http://127.0.0.1:<port><path>

private:
    static gboolean on_run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self);

    std::map<std::string, Reply> replies_;
    GSocketService* service_ = nullptr;
    std::uint16_t port_ = 0;
};

}  // namespace corvane::shell::testing
