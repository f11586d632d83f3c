#include "url/url_host.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "url/percent_encoding.hpp"

namespace corvane::url {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_forbidden_host_char(char c) {
    static constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 17};
    return kForbidden.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return is_forbidden_host_char(c) || u <= 0x1f || c == '%' || u == 0x7f;
}

std::vector<std::string_view> split_labels(std::string_view host) {
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        const auto dot = host.find('.', start);
        labels.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return labels;
        start = dot + 1;
    }
}

bool has_hex_prefix(std::string_view part) { return part.size() >= 2 && part[0] == '0' && to_lower(part[1]) == 'x'; }

// One part of an IPv4 address: decimal, hex after "0x", octal after a leading 0.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int base = 10;
    if (has_hex_prefix(part)) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    if (part.empty()) return 0;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value, base);
    // Too large for 64 bits is too large for any part, so failing it is the same answer.
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// A domain whose last label (a trailing dot aside) is a number is meant as an
// IPv4 address, and must then be a valid one.
bool ends_in_number(std::string_view host) {
    auto labels = split_labels(host);
    if (labels.back().empty()) {
        if (labels.size() == 1) return false;
        labels.pop_back();
    }
    const std::string_view last = labels.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
    return parse_ipv4_number(last).has_value();
}

Expected<std::string> parse_ipv4(std::string_view host) {
    auto labels = split_labels(host);
    if (labels.back().empty() && labels.size() > 1) labels.pop_back();
    const auto invalid = [host] { return make_error("invalid IPv4 address '" + std::string(host) + "'"); };
    if (labels.size() > 4) return invalid();
    std::vector<std::uint64_t> numbers;
    for (const auto label : labels) {
        const auto number = parse_ipv4_number(label);
        if (!number) return invalid();
        numbers.push_back(*number);
    }
    // Every part but the last is one byte; the last fills the bytes left.
    const std::uint64_t last = numbers.back();
    numbers.pop_back();
    if (std::any_of(numbers.begin(), numbers.end(), [](std::uint64_t n) { return n > 255; })) return invalid();
    if (last >= std::uint64_t{1} << (8 * (4 - numbers.size()))) return invalid();
    std::uint64_t address = last;
    for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// The C library reads the IPv6 text forms (compression, an IPv4 tail); the
// serialisation is the compressed lower-case one, so equal addresses compare equal.
Expected<std::string> parse_ipv6(std::string_view inside) {
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, std::string(inside).c_str(), bytes.data()) != 1)
        return make_error("invalid IPv6 address '" + std::string(inside) + "'");
    std::array<unsigned, 8> pieces{};
    for (std::size_t i = 0; i < 8; ++i) pieces[i] = bytes[2 * i] * 256u + bytes[2 * i + 1];

    // The first longest run of two or more zero pieces becomes "::".
    std::size_t compress = 8, best = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t run = 0;
        while (i + run < 8 && pieces[i + run] == 0) ++run;
        if (run > best) {
            best = run;
            compress = i;
        }
        i += run == 0 ? 1 : run;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == compress) {
            out += i == 0 ? "::" : ":";
            i += best - 1;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (pieces[i] >> shift) & 15;
            if (leading && digit == 0 && shift != 0) continue;
            leading = false;
            out += kHex[digit];
        }
        if (i != 7) out += ':';
    }
    return out += ']';
}

// An opaque host is kept as written, with control and non-ASCII bytes escaped
// so that none can be taken for a blank trimmed off the address when it is read back.
Expected<std::string> parse_opaque_host(std::string_view input) {
    if (std::any_of(input.begin(), input.end(), is_forbidden_host_char))
        return make_error("forbidden host code point in '" + std::string(input) + "'");
    return percent_encode(input, PercentEncodeSet::c0_control);
}

Expected<std::string> parse_domain(std::string_view input) {
    std::string domain = percent_decode(input);
    for (char& c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return make_error("internationalised host names are not supported");
        if (is_forbidden_domain_char(c)) return make_error("forbidden host code point in '" + std::string(input) + "'");
        c = to_lower(c);
    }
    if (domain.empty()) return make_error("empty host");
    if (ends_in_number(domain)) return parse_ipv4(domain);
    return domain;
}

}  // namespace

Expected<std::string> parse_host(std::string_view input, HostKind kind) {
    if (input.starts_with('[')) {
        if (!input.ends_with(']')) return make_error("unclosed IPv6 address");
        return parse_ipv6(input.substr(1, input.size() - 2));
    }
    return kind == HostKind::opaque ? parse_opaque_host(input) : parse_domain(input);
}

}  // namespace corvane::url
