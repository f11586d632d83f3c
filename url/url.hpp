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
#include "url/percent_encoding.hpp"

namespace corvane::url {

struct Url {
    std::string scheme;    // lower case, without ':'
    std::string username;  // percent-encoded
    std::string password;
    // Absent when the address has no authority ("about:blank", "foo:/x");
    // empty for an empty authority ("file:///x", "foo:///x"). Lower case for
    // special schemes, IPv4 and IPv6 addresses in their canonical form.
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;  // absent when default or not given
    // The serialised path: "/"-separated segments, each starting with '/'
    // (special schemes always have at least "/"), or an opaque path, which
    // only an address without a host and without a leading '/' has.
    std::string path;
    std::optional<std::string> query;     // without '?'
    std::optional<std::string> fragment;  // without '#'

    bool is_special() const;
    bool has_opaque_path() const { return !host && !path.starts_with('/'); }
    // The serialisation (the "href").
    std::string href() const;
    // scheme://host[:port] for special schemes other than file, "null" otherwise.
    std::string origin() const;

    friend bool operator==(const Url&, const Url&) = default;
};

std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// An absolute address on its own, or one resolved against a base.
Expected<Url> parse_url(std::string_view text);
Expected<Url> parse_url(std::string_view text, const Url& base);

}  // namespace corvane::url
