// Which addresses the HTTP plugin may reach: an allow list and a deny list of
// URL patterns. A denied address is refused even when allowed; with nothing
// allowed, nothing is reached. The compiled-in configuration gives the plugin
// no entries, so no request of the page reaches the network.
#pragma once

#include <string>
#include <vector>

#include "common/expected.hpp"
#include "url/url.hpp"
#include "url/url_pattern.hpp"

namespace corvane::shell::plugins {

class HttpScope {
public:
    HttpScope() = default;
    // Pattern texts as the URL pattern engine reads them ("http://127.0.0.1:*/*").
    static Expected<HttpScope> from_patterns(const std::vector<std::string>& allowed,
                                             const std::vector<std::string>& denied = {});

    bool admits(const url::Url& address) const;

private:
    std::vector<url::UrlPattern> allowed_;
    std::vector<url::UrlPattern> denied_;
};

}  // namespace corvane::shell::plugins
