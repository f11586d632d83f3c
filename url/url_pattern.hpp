// URL patterns for the remote grants, after the WHATWG URL Pattern component
// model: a pattern is eight component patterns (protocol, username, password,
// hostname, port, pathname, search, hash) and an address matches when every
// component of it matches whole.
//
// Supported syntax per component: literal text, '*' (any run of characters,
// the empty run included) and '\' escapes. Named groups, regular-expression
// groups, braces and the '?' '+' modifiers are rejected with an error rather
// than misread as literals. A pattern given as one string needs a protocol
// and an authority ("scheme://..."); components it leaves out default the way
// the standard defaults them (an unmentioned username, password, path, search
// or hash is '*', an unmentioned port next to a hostname is the empty port).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "url/url.hpp"

namespace corvane::url {

enum class UrlComponent { protocol, username, password, hostname, port, pathname, search, hash };
inline constexpr std::size_t kUrlComponentCount = 8;

class UrlPattern {
public:
    // The standard's reading of a pattern string.
    static Expected<UrlPattern> compile(std::string_view text);
    // The reading used for grants: an absent or empty search or hash, and an
    // absent or empty path or the path "/", become '*' before compiling.
    static Expected<UrlPattern> compile_for_grant(std::string_view text);

    bool matches(const Url& url) const;
    // The canonical pattern text of one component ("*" for a full wildcard).
    const std::string& component(UrlComponent which) const;

private:
    // Literal pieces around the '*'s: "a*b*c" is {"a","b","c"}; no '*' is one
    // piece that must equal the whole value.
    struct ComponentMatcher {
        std::string text;
        std::vector<std::string> pieces;
        bool matches(std::string_view value) const;
    };

    static Expected<UrlPattern> compile(std::string_view text, bool grant_defaults);

    std::array<ComponentMatcher, kUrlComponentCount> components_;
};

}  // namespace corvane::url
