#include "url/url.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace corvane::url {
namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};

bool is_special_scheme(std::string_view scheme) {
    return std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), scheme) != kSpecialSchemes.end();
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    return to_lower(c) - 'a' + 10;
}

// Leading and trailing C0 controls and spaces are stripped, tabs and newlines
// anywhere removed, as browsers do before parsing.
std::string clean_input(std::string_view text) {
    auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) &&
            is_hex(text[i + 2])) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool is_forbidden_host_char(char c) {
    static constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 18};
    return kForbidden.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return is_forbidden_host_char(c) || u <= 0x1f || c == '%' || u == 0x7f;
}

// Parses one IPv4 part (decimal, 0x hex or leading-zero octal).
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int base = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    if (part.empty()) return 0;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value, base);
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

bool ends_in_number(std::string_view host) {
    std::string_view last = host;
    if (!last.empty() && last.back() == '.') last.remove_suffix(1);
    if (const auto dot = last.rfind('.'); dot != std::string_view::npos) last = last.substr(dot + 1);
    if (last.empty()) return false;
    if (std::all_of(last.begin(), last.end(), is_digit)) return true;
    return parse_ipv4_number(last).has_value() && (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'));
}

Expected<std::string> parse_ipv4(std::string_view host) {
    std::string_view text = host;
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        auto number = parse_ipv4_number(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!number) return make_error("invalid IPv4 address '" + std::string(host) + "'");
        numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (numbers.size() > 4) return make_error("invalid IPv4 address '" + std::string(host) + "'");
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return make_error("invalid IPv4 address '" + std::string(host) + "'");
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return make_error("invalid IPv4 address '" + std::string(host) + "'");
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

Expected<std::string> parse_host(std::string_view input, bool special) {
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']') return make_error("invalid IPv6 address");
        // IPv6 literals are kept as written, lower-cased; enough for comparisons.
        std::string out;
        for (char c : input) {
            if (!(is_hex(c) || c == ':' || c == '.' || c == '[' || c == ']'))
                return make_error("invalid IPv6 address");
            out += to_lower(c);
        }
        return out;
    }
    if (!special) {
        for (char c : input)
            if (is_forbidden_host_char(c) && c != '%') return make_error("forbidden host code point");
        // Escaped, a control byte inside the host cannot be stripped as the
        // address's leading or trailing blank when the address is read back.
        return percent_encode(input, PercentEncodeSet::c0_control);
    }
    const std::string decoded = percent_decode(input);
    std::string host;
    for (char c : decoded) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return make_error("internationalised host names are not supported");
        if (is_forbidden_domain_char(c)) return make_error("forbidden host code point");
        host += to_lower(c);
    }
    if (host.empty()) return make_error("empty host");
    if (ends_in_number(host)) return parse_ipv4(host);
    return host;
}

// Resolves "." and ".." segments (also their %2e forms) of an absolute path.
std::string normalise_path(std::string_view path, bool special) {
    std::vector<std::string> segments;
    std::size_t start = 1;
    auto lower = [](std::string s) {
        for (auto& c : s) c = to_lower(c);
        return s;
    };
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string segment(path.substr(start, end - start));
        const std::string l = lower(segment);
        const bool last = end == path.size();
        if (l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e") {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (l == "." || l == "%2e") {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    (void)special;
    std::string out;
    for (const auto& s : segments) out += "/" + s;
    return out.empty() ? "/" : out;
}

}  // namespace

std::string percent_encode(std::string_view text, PercentEncodeSet set) {
    auto needs_escape = [set](unsigned char c) {
        if (c < 0x20 || c > 0x7e) return true;
        const auto in = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
        switch (set) {
            case PercentEncodeSet::c0_control:
                return false;
            case PercentEncodeSet::fragment:
                return in(" \"<>`");
            case PercentEncodeSet::query:
                return in(" \"#<>");
            case PercentEncodeSet::special_query:
                return in(" \"#<>'");
            case PercentEncodeSet::path:
                return in(" \"#<>?`{}");
            case PercentEncodeSet::userinfo:
                return in(" \"#<>?`{}/:;=@[\\]^|");
        }
        return false;
    };
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (needs_escape(u)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::string Url::href() const {
    std::string out = scheme + ":";
    // An empty host still needs its "//" when the path begins with "//", or
    // the path's first segment would read back as the host.
    if (!host.empty() || scheme == "file" || path.starts_with("//")) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) (out += ':') += password;
            out += "@";
        }
        out += host;
        if (port) (out += ':') += std::to_string(*port);
    }
    out += path;
    if (query) (out += '?') += *query;
    if (fragment) (out += '#') += *fragment;
    return out;
}

std::string Url::origin() const {
    if (!is_special() || scheme == "file") return "null";
    std::string out = scheme;
    (out += "://") += host;
    if (port) (out += ':') += std::to_string(*port);
    return out;
}

Expected<Url> parse_url(std::string_view raw) {
    const std::string text = clean_input(raw);
    std::string_view rest = text;
    Url url;

    const auto colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(rest[0]))
        return make_error("relative or scheme-less URL '" + std::string(raw) + "'");
    for (char c : rest.substr(0, colon)) {
        if (!(is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'))
            return make_error("invalid scheme in URL '" + std::string(raw) + "'");
        url.scheme += to_lower(c);
    }
    rest.remove_prefix(colon + 1);
    const bool special = url.is_special();

    // Fragment and query come off first; neither can contain the other's marker
    // before it.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = percent_encode(rest.substr(hash + 1), PercentEncodeSet::fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = percent_encode(rest.substr(question + 1),
                                   special ? PercentEncodeSet::special_query : PercentEncodeSet::query);
        rest = rest.substr(0, question);
    }

    std::string body(rest);
    if (special) std::replace(body.begin(), body.end(), '\\', '/');
    rest = body;

    // A file address has a host only after exactly two slashes: "file:///etc"
    // is the path /etc on no host, and "file:/etc" has no authority at all.
    const bool is_file = url.scheme == "file";
    const bool has_authority = is_file ? rest.substr(0, 2) == "//" : special || rest.substr(0, 2) == "//";
    if (is_file && has_authority) rest.remove_prefix(2);
    if (is_file && !has_authority && !rest.starts_with('/')) {
        body.insert(0, 1, '/');
        rest = body;
    }
    if (has_authority) {
        while (!is_file && !rest.empty() && rest.front() == '/' && (special || rest.substr(0, 2) == "//")) {
            rest.remove_prefix(1);
            if (!special && !rest.empty() && rest.front() == '/') {
                rest.remove_prefix(1);
                break;
            }
        }
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

        const bool has_userinfo = authority.rfind('@') != std::string_view::npos;
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at);
            const auto sep = userinfo.find(':');
            url.username = percent_encode(userinfo.substr(0, sep), PercentEncodeSet::userinfo);
            if (sep != std::string_view::npos)
                url.password = percent_encode(userinfo.substr(sep + 1), PercentEncodeSet::userinfo);
            authority.remove_prefix(at + 1);
        }
        std::string_view host_text = authority;
        std::optional<std::string_view> port_text;
        const auto bracket = authority.rfind(']');
        const auto port_colon = authority.rfind(':');
        if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
            host_text = authority.substr(0, port_colon);
            port_text = authority.substr(port_colon + 1);
        }
        // Credentials or a port need a host to belong to.
        if (host_text.empty() && ((special && !is_file) || has_userinfo || port_text))
            return make_error("URL '" + std::string(raw) + "' has no host");
        if (!host_text.empty()) {
            auto host = parse_host(host_text, special);
            if (!host) return make_error("invalid host in URL '" + std::string(raw) + "': " + host.error());
            url.host = std::move(*host);
        }
        if (port_text && !port_text->empty()) {
            std::uint32_t port = 0;
            const auto [end, ec] = std::from_chars(port_text->data(), port_text->data() + port_text->size(), port);
            if (ec != std::errc{} || end != port_text->data() + port_text->size() || port > 65535)
                return make_error("invalid port in URL '" + std::string(raw) + "'");
            if (default_port(url.scheme) != port) url.port = static_cast<std::uint16_t>(port);
        }
        if (url.scheme == "file") {
            if (!url.username.empty() || !url.password.empty() || url.port)
                return make_error("file URL '" + std::string(raw) + "' cannot have credentials or a port");
            if (url.host == "localhost") url.host.clear();
        }
    }

    if (special) {
        url.path = normalise_path(rest.empty() ? "/" : percent_encode(rest, PercentEncodeSet::path), special);
    } else if (has_authority && !rest.empty()) {
        url.path = normalise_path(percent_encode(rest, PercentEncodeSet::path), special);
    } else {
        url.path = std::string(rest);
    }
    return url;
}

}  // namespace corvane::url
