/*
 * Decides whether the HTTP plugin may reach an address using two lists of compiled URL patterns.
 * from_patterns builds a scope from pattern texts, and admits tests an address against the deny
 * list, then the allow list.
 */
#include "shell/plugins/http/http_scope.hpp"

#include <algorithm>

namespace corvane::shell::plugins {
namespace {

// Stops at the first text that does not compile and returns its error, so a scope is never partly
// built.
Expected<std::vector<url::UrlPattern>> compile_all(const std::vector<std::string>& texts) {
    std::vector<url::UrlPattern> patterns;
    for (const auto& text : texts) {
        auto pattern = url::UrlPattern::compile(text);
        if (!pattern) return pattern.failure();
        patterns.push_back(std::move(*pattern));
    }
    return patterns;
}

bool any_matches(const std::vector<url::UrlPattern>& patterns, const url::Url& address) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return p.matches(address); });
}

}  // namespace

Expected<HttpScope> HttpScope::from_patterns(const std::vector<std::string>& allowed,
                                             const std::vector<std::string>& denied) {
    HttpScope scope;
    auto allow = compile_all(allowed);
    if (!allow) return allow.failure();
    auto deny = compile_all(denied);
    if (!deny) return deny.failure();
    scope.allowed_ = std::move(*allow);
    scope.denied_ = std::move(*deny);
    return scope;
}

bool HttpScope::admits(const url::Url& address) const {
    // A deny match wins over an allow match. An empty allow list admits nothing, which is what the
    // default-constructed scope gives.
    return !any_matches(denied_, address) && any_matches(allowed_, address);
}

}  // namespace corvane::shell::plugins
