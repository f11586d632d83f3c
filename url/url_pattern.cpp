/*
 * Compiles a URL pattern string into eight per-component matchers and tests parsed addresses
 * against them. split_pattern cuts the text at unescaped delimiters into optional component
 * strings, and compile then applies the grant defaults, turns absent components into '*', and
 * splits each component at '*' into literal pieces brought to the URL parser's canonical form. A
 * literal port equal to the literal protocol's default port collapses to the empty port. matches
 * renders the address's port in decimal and requires every component matcher to accept its value
 * whole.
 */
#include "url/url_pattern.hpp"

#include <optional>

namespace corvane::url {
namespace {

constexpr std::string_view kWildcard = "*";

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// Index of the first character of `chars` at or after `from` that no '\'
// escapes, or npos.
std::size_t find_unescaped(std::string_view text, std::string_view chars, std::size_t from = 0) {
    // The character after a '\' is stepped over, so "\:" is never found as a delimiter; a trailing
    // '\' simply ends the scan.
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (chars.find(text[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

// Only lowercase letters are accepted, so callers pass the character through lower first.
bool is_scheme_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// ASCII-only and locale independent: bytes outside 'A'..'Z' come back unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Turns one literal piece of a component into the form the URL parser gives
// the same text, so that literal and parsed address compare byte for byte.
Expected<std::string> canonical_literal(UrlComponent component, std::string_view piece) {
    std::string out;
    switch (component) {
        case UrlComponent::protocol:
            for (char c : piece) {
                if (!is_scheme_char(lower(c))) return make_error("invalid protocol character in " + quoted(piece));
                out += lower(c);
            }
            return out;
        case UrlComponent::hostname:
            for (char c : piece) {
                const auto u = static_cast<unsigned char>(c);
                // Bytes at or above 0x80 are refused outright, since no host name mapping is done
                // here.
                if (u >= 0x80) return make_error("internationalised host names are not supported: " + quoted(piece));
                // Control characters, space, DEL and the listed delimiters are rejected; letters
                // are lowered, so "Example.COM" becomes "example.com".
                if (u <= 0x20 || u == 0x7f || std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos)
                    return make_error("forbidden host character in " + quoted(piece));
                out += lower(c);
            }
            return out;
        case UrlComponent::port:
            for (char c : piece)
                if (c < '0' || c > '9') return make_error("invalid port " + quoted(piece));
            // Digits are kept as written, leading zeros included; the numeric range is checked in
            // compile.
            return std::string(piece);
        case UrlComponent::username:
        case UrlComponent::password:
            return percent_encode(piece, PercentEncodeSet::userinfo);
        case UrlComponent::pathname:
            return percent_encode(piece, PercentEncodeSet::path);
        case UrlComponent::search:
            return percent_encode(piece, PercentEncodeSet::special_query);
        case UrlComponent::hash:
            return percent_encode(piece, PercentEncodeSet::fragment);
    }
    // Reached only for a value outside the enum, giving an empty piece.
    return out;
}

std::string_view component_name(UrlComponent component) {
    static constexpr std::array<std::string_view, kUrlComponentCount> kNames = {
        "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};
    // The names are indexed by the enum's value, so their order must follow the declaration of
    // UrlComponent.
    return kNames[static_cast<std::size_t>(component)];
}

// The component strings of a pattern given as one text, before defaults.
struct PatternParts {
    // nullopt means the component was not mentioned and later becomes '*'; an empty string means
    // it was given as empty.
    std::array<std::optional<std::string>, kUrlComponentCount> parts;
    std::optional<std::string>& operator[](UrlComponent c) { return parts[static_cast<std::size_t>(c)]; }
};

Expected<PatternParts> split_pattern(std::string_view text) {
    // After '*' a '?' is the standard's "optional" modifier, not the start of
    // the search; modifiers are not supported, and guessing would misread.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '?') {
            return make_error("URL pattern " + quoted(text) + ": the modifier '?' after '*' is not supported");
        }
    }
    PatternParts p;
    // The first unescaped ':', '/', '?' or '#' must be a ':' past position 0, so "/a", "?x" and
    // ":x" are all refused.
    const auto colon = find_unescaped(text, ":/?#");
    if (colon == std::string_view::npos || text[colon] != ':' || colon == 0)
        return make_error("URL pattern " + quoted(text) + " has no protocol; relative patterns are not supported");
    // The protocol is kept raw, escapes included; canonicalising happens piece by piece in
    // compile.
    p[UrlComponent::protocol] = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (rest.substr(0, 2) != "//")
        return make_error("URL pattern " + quoted(text) + " has no authority ('//'); such patterns are not supported");
    rest.remove_prefix(2);

    const auto authority_end = find_unescaped(rest, "/?#");
    std::string_view authority = rest.substr(0, authority_end);
    // rest keeps its leading '/', '?' or '#' so the path and search steps can tell which one comes
    // first.
    rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);

    // Userinfo ends at the first unescaped '@'; without a ':' in it the password stays absent and
    // so becomes '*'.
    if (const auto at = find_unescaped(authority, "@"); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        const auto sep = find_unescaped(userinfo, ":");
        p[UrlComponent::username] = std::string(userinfo.substr(0, sep));
        if (sep != std::string_view::npos) p[UrlComponent::password] = std::string(userinfo.substr(sep + 1));
        authority.remove_prefix(at + 1);
    }
    if (find_unescaped(authority, "[]") != std::string_view::npos)
        return make_error("URL pattern " + quoted(text) + ": IPv6 host patterns are not supported");
    const auto port_sep = find_unescaped(authority, ":");
    p[UrlComponent::hostname] = std::string(authority.substr(0, port_sep));
    // A hostname without ':' gets the empty port rather than an absent one, so it will not match
    // addresses with an explicit non-default port.
    p[UrlComponent::port] = port_sep == std::string_view::npos ? std::string() : std::string(authority.substr(port_sep + 1));

    // special only decides whether an implied path is "/" or empty.
    const bool special = default_port(*p[UrlComponent::protocol]).has_value() || *p[UrlComponent::protocol] == "file";
    const auto search_at = find_unescaped(rest, "?#");
    if (!rest.empty() && rest.front() == '/') p[UrlComponent::pathname] = std::string(rest.substr(0, search_at));
    if (search_at == std::string_view::npos) return p;

    // A search or hash right after the authority implies the root path, and a
    // hash implies the empty search, as the standard's string parser does.
    if (!p[UrlComponent::pathname]) p[UrlComponent::pathname] = special ? "/" : "";
    rest.remove_prefix(search_at);
    const auto hash_at = find_unescaped(rest, "#");
    // The search excludes the '?' and stops before '#': for "?q#h", hash_at is 2 and substr(1, 1)
    // gives "q".
    if (rest.front() == '?') p[UrlComponent::search] = std::string(rest.substr(1, hash_at == std::string_view::npos ? hash_at : hash_at - 1));
    if (hash_at != std::string_view::npos) {
        // "#h" with no '?' thus gives the search "" and the hash "h".
        if (!p[UrlComponent::search]) p[UrlComponent::search] = "";
        p[UrlComponent::hash] = std::string(rest.substr(hash_at + 1));
    }
    return p;
}

}  // namespace

bool UrlPattern::ComponentMatcher::matches(std::string_view value) const {
    // Without any '*' there is one piece, and the value must equal it exactly.
    if (pieces.size() == 1) return value == pieces.front();
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    // Prefix and suffix may not overlap: "a*a" has pieces {"a","a"} and rejects "a" since 1 < 2.
    if (value.size() < first.size() + last.size()) return false;
    if (value.substr(0, first.size()) != first) return false;
    if (value.substr(value.size() - last.size()) != last) return false;
    // Middle pieces, leftmost first: taking each at its earliest place leaves
    // the most room for the rest, so no backtracking is needed.
    std::string_view middle = value.substr(first.size(), value.size() - first.size() - last.size());
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const auto at = middle.find(pieces[i]);
        if (at == std::string_view::npos) return false;
        middle.remove_prefix(at + pieces[i].size());
    }
    return true;
}

// Both entry points share one compiler and differ only in whether the grant defaults are applied.
Expected<UrlPattern> UrlPattern::compile(std::string_view text) { return compile(text, false); }
Expected<UrlPattern> UrlPattern::compile_for_grant(std::string_view text) { return compile(text, true); }

Expected<UrlPattern> UrlPattern::compile(std::string_view text, bool grant_defaults) {
    auto split = split_pattern(text);
    if (!split) return split.failure();
    PatternParts& parts = *split;

    if (grant_defaults) {
        auto& search = parts[UrlComponent::search];
        if (!search || search->empty()) search = std::string(kWildcard);
        auto& hash = parts[UrlComponent::hash];
        if (!hash || hash->empty()) hash = std::string(kWildcard);
        auto& path = parts[UrlComponent::pathname];
        if (!path || path->empty() || *path == "/") path = std::string(kWildcard);
    }

    UrlPattern pattern;
    std::optional<std::string> literal_protocol;
    for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
        const auto which = static_cast<UrlComponent>(i);
        // An absent component compiles as "*", whose pieces are {"",""}, matching every value.
        const std::string source = parts.parts[i].value_or(std::string(kWildcard));
        ComponentMatcher matcher;
        std::string piece;
        bool after_wildcard = false;
        // Pushes the current piece even when empty, so "a*" gives {"a",""} and "*b" gives
        // {"","b"}, keeping first and last as the anchored prefix and suffix.
        auto close_piece = [&]() -> Expected<void> {
            auto canonical = canonical_literal(which, piece);
            if (!canonical) return Error{"URL pattern " + quoted(text) + ", " + std::string(component_name(which)) +
                                         ": " + canonical.error()};
            matcher.pieces.push_back(std::move(*canonical));
            piece.clear();
            return {};
        };
        for (std::size_t j = 0; j < source.size(); ++j) {
            const char c = source[j];
            if (c == '*') {
                // "**" matches what "*" matches; keep one.
                if (!after_wildcard)
                    if (auto closed = close_piece(); !closed) return closed.failure();
                after_wildcard = true;
                continue;
            }
            after_wildcard = false;
            if (c == '\\') {
                if (j + 1 == source.size())
                    return make_error("URL pattern " + quoted(text) + " ends with an escape character");
                // The escaped character joins the literal piece but is still canonicalised, so an
                // escaped character that is invalid in its component is still rejected there.
                piece += source[++j];
                continue;
            }
            // Unescaped, these characters are refused instead of being taken as literals; a
            // literal ':' in, say, a password needs "\:".
            if (std::string_view(":(){}?+").find(c) != std::string_view::npos)
                return make_error("URL pattern " + quoted(text) + ", " + std::string(component_name(which)) +
                                  ": '" + std::string(1, c) +
                                  "' (groups, named parts and modifiers) is not supported; only literals and '*'");
            piece += c;
        }
        if (auto closed = close_piece(); !closed) return closed.failure();
        // The canonical text, as matched: pieces joined by '*'.
        for (std::size_t k = 0; k < matcher.pieces.size(); ++k) matcher.text += (k ? "*" : "") + matcher.pieces[k];
        // Protocol has index 0 and port index 4, so a literal protocol is known before the port is
        // handled; a protocol containing '*' leaves it unset.
        if (which == UrlComponent::protocol && matcher.pieces.size() == 1) literal_protocol = matcher.pieces.front();
        if (which == UrlComponent::port && literal_protocol && matcher.pieces.size() == 1 &&
            !matcher.pieces.front().empty()) {
            // Only a nonempty literal port reaches stoul; keeping six digits avoids overflow while
            // still catching excess, since "1000000" is read as 100000, which exceeds 65535.
            const auto port = std::stoul(matcher.pieces.front().substr(0, 6));
            if (port > 65535) return make_error("URL pattern " + quoted(text) + ": port out of range");
            if (default_port(*literal_protocol) == port) matcher = ComponentMatcher{"", {""}};
        }
        pattern.components_[i] = std::move(matcher);
    }
    return pattern;
}

const std::string& UrlPattern::component(UrlComponent which) const {
    return components_[static_cast<std::size_t>(which)].text;
}

bool UrlPattern::matches(const Url& url) const {
    using C = UrlComponent;
    auto at = [this](C c) -> const ComponentMatcher& { return components_[static_cast<std::size_t>(c)]; };
    char port_buffer[8] = {};
    std::size_t port_length = 0;
    if (url.port) {
        // At most five digits; written back to front.
        char digits[8];
        std::uint32_t value = *url.port;
        do {
            digits[port_length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        // The digits were produced lowest first, so they are copied back reversed: 8080 yields
        // "0808" and then "8080"; an absent port leaves the length 0, the empty string.
        for (std::size_t i = 0; i < port_length; ++i) port_buffer[i] = digits[port_length - 1 - i];
    }
    // Absent host, query and fragment compare as the empty string, so absent and empty values
    // match alike.
    static const std::string kEmpty;
    // Each matcher is applied to the parsed field, which already has the canonical form that the
    // literal pieces were brought to; the first mismatch ends the test.
    return at(C::protocol).matches(url.scheme) && at(C::hostname).matches(url.host ? *url.host : kEmpty) &&
           at(C::port).matches(std::string_view(port_buffer, port_length)) && at(C::pathname).matches(url.path) &&
           at(C::username).matches(url.username) && at(C::password).matches(url.password) &&
           at(C::search).matches(url.query ? *url.query : kEmpty) &&
           at(C::hash).matches(url.fragment ? *url.fragment : kEmpty);
}

}  // namespace corvane::url
