// The benchmarks' web server on the loopback interface: fixed pages, and a
// word to the benchmark each time a page asks for an address, which is how a
// page reports that it has loaded. It answers from the default main context,
// so whoever waits for a report spins that context.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/expected.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::bench {

class PageServer {
public:
    using Pages = std::map<std::string, std::string>;  // path -> HTML
    using RequestSink = std::function<void(const std::string& path)>;

    // Listens on 127.0.0.1:`port` (0: a free port). A path not in `pages` is
    // answered 204 without a body, and every request, served or not, is
    // told to `on_request` as it arrives.
    static Expected<std::unique_ptr<PageServer>> start(std::uint16_t port, Pages pages, RequestSink on_request);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    std::string address(const std::string& path) const;  // http://127.0.0.1:<port><path>

private:
    PageServer(Pages pages, RequestSink on_request);
    static void on_message(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

    Pages pages_;
    RequestSink on_request_;
    shell::glib::GObjectPtr<SoupServer> server_;
    std::uint16_t port_ = 0;
};

}  // namespace corvane::bench
