/*
 * Serialises a parsed Url back to text and derives its origin, and holds the scheme facts (which
 * schemes are special and their default ports) that the parser consults.
 */
#include "url/url.hpp"

#include <algorithm>
#include <array>

namespace corvane::url {

bool is_special_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};
    return std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), scheme) != kSpecialSchemes.end();
}

// File and the non-special schemes have no default port, so any port they are given is kept.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::string Url::href() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        // Userinfo is written only when present, and ':' only with a password, so a user alone
        // gives "u@host".
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) (out += ':') += password;
            out += '@';
        }
        out += *host;
        // The parser stores no port equal to the scheme's default, so none is written here.
        if (port) (out += ':') += std::to_string(*port);
    } else if (path.starts_with("//")) {
        // Without a host, a path starting with an empty segment would read
        // back as an authority; "/." in front keeps it a path.
        out += "/.";
    }
    out += path;
    if (query) (out += '?') += *query;
    if (fragment) (out += '#') += *fragment;
    return out;
}

std::string Url::origin() const {
    if (!is_special() || scheme == "file" || !host) return "null";
    std::string out = scheme;
    (out += "://") += *host;
    if (port) (out += ':') += std::to_string(*port);
    return out;
}

}  // namespace corvane::url
