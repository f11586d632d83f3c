/*
 * Escapes bytes as %XX according to a set chosen per address part, and decodes %XX back into
 * bytes. `in_set` decides which bytes are escaped: each byte outside printable ASCII is in every
 * set, and the larger sets add delimiters, several by deferring to a smaller set.
 * `append_percent_encoded` applies that test to one byte, and `percent_encode` applies it across a
 * whole text.
 */
#include "url/percent_encoding.hpp"

namespace corvane::url {
namespace {

bool contains(std::string_view chars, unsigned char c) {
    return chars.find(static_cast<char>(c)) != std::string_view::npos;
}

bool in_set(unsigned char c, PercentEncodeSet set) {
    // Control bytes, DEL (0x7f) and every byte of 0x80 and above are escaped whichever set is
    // asked for.
    if (c < 0x20 || c > 0x7e) return true;
    switch (set) {
        case PercentEncodeSet::c0_control:
            return false;
        case PercentEncodeSet::fragment:
            return contains(" \"<>`", c);
        case PercentEncodeSet::query:
            return contains(" \"#<>", c);
        case PercentEncodeSet::special_query:
            return in_set(c, PercentEncodeSet::query) || c == '\'';
        case PercentEncodeSet::path:
            return in_set(c, PercentEncodeSet::query) || contains("?^`{}", c);
        case PercentEncodeSet::userinfo:
            return in_set(c, PercentEncodeSet::path) || contains("/:;=@[\\]|", c);
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void append_percent_encoded(std::string& out, char c, PercentEncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    if (!in_set(byte, set)) {
        out += c;
        return;
    }
    out += '%';
    // Upper-case hex digits: byte 0xE9 is written "%E9" and a space "%20".
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

std::string percent_encode(std::string_view text, PercentEncodeSet set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) append_percent_encoded(out, c, set);
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds check ensures two bytes follow the '%'; otherwise, or when either is not a
        // hex digit (as in a trailing "%4" or "%zz"), the '%' is copied as it is.
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace corvane::url
