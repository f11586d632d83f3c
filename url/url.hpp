// A parsed absolute URL, following the WHATWG URL standard for what this
// program meets: the special schemes (http, https, ws, wss, ftp, file) with
// host normalisation, and opaque-host schemes such as our local scheme.
// Internationalised host names are not supported and are rejected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::url {

struct Url {
    std::string scheme;    // lower case, without ':'
    std::string username;  // percent-encoded as given
    std::string password;
    std::string host;      // empty when the URL has none; lower case for special schemes
    std::optional<std::uint16_t> port;  // absent when default or not given
    std::string path;      // begins with '/' for special schemes
    std::optional<std::string> query;     // without '?'
    std::optional<std::string> fragment;  // without '#'

    bool is_special() const;
    // The serialisation (the "href").
    std::string href() const;
    // scheme://host[:port] for special schemes, "null" otherwise.
    std::string origin() const;

    friend bool operator==(const Url&, const Url&) = default;
};

std::optional<std::uint16_t> default_port(std::string_view scheme);
Expected<Url> parse_url(std::string_view text);

// The code points each part of an address escapes as %XX; '%' itself is kept.
enum class PercentEncodeSet { c0_control, fragment, query, special_query, path, userinfo };
std::string percent_encode(std::string_view text, PercentEncodeSet set);

}  // namespace corvane::url
