// What the HTTP plugin asks of the desktop's HTTP stack: send one request,
// answer once (now or later), be cancellable, keep cookies in a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/expected.hpp"

namespace corvane::shell::plugins {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Responses larger than this are refused rather than held in memory.
inline constexpr std::size_t kMaxResponseBytes = 64 * 1024 * 1024;

struct HttpRequestSpec {
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    std::vector<std::uint8_t> body;
};

struct HttpResponse {
    int status = 0;
    std::string status_text;
    HeaderList headers;
    std::string url;  // after redirects
    std::vector<std::uint8_t> body;
};

// Ends an exchange in flight; its answer is then a cancellation error.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    virtual void cancel() = 0;
};

class HttpTransport {
public:
    using Done = std::function<void(Expected<HttpResponse>)>;
    virtual ~HttpTransport() = default;
    // Keeps the cookies of every request in this file (the standard text
    // format), loading those already there.
    virtual Expected<void> use_cookie_file(const std::string& path) = 0;
    // `done` is called exactly once, on the main loop, never inside send().
    virtual std::unique_ptr<HttpExchange> send(HttpRequestSpec request, Done done) = 0;
};

// The platform's transport (libsoup on Linux).
std::unique_ptr<HttpTransport> make_platform_http_transport();

}  // namespace corvane::shell::plugins
