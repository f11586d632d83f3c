/*
 * Turns a data: address into a MIME type and body bytes. process_data_url splits the serialised
 * address at its first comma and percent-decodes the body. When the type ends in ";base64" it runs
 * forgiving_base64_decode, then normalises the type with parse_mime_type. An unparsable type falls
 * back to text/plain with US-ASCII.
 */
#include "shell/plugins/http/data_url.hpp"

#include <algorithm>
#include <cctype>

#include "url/percent_encoding.hpp"

namespace corvane::shell::plugins {
namespace {

bool is_http_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_ascii_whitespace(char c) { return is_http_whitespace(c) || c == '\f'; }

// Strips from both ends using the given whitespace test, so the same helper serves the HTTP set
// and the ASCII set, which adds form feed.
std::string_view trim(std::string_view text, bool (*space)(char)) {
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool is_token_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}
bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A parameter value that needs quoting when serialised.
std::string serialised_value(const std::string& value) {
    // Token text is written bare and anything else is quoted, with '"' and '\' backslash-escaped.
    // For example a"b becomes "a\"b" and an empty value becomes "".
    if (!value.empty() && std::all_of(value.begin(), value.end(), is_token_char)) return value;
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Tab and every byte from 0x20 up except DEL, including bytes above 0x7f.
bool is_quoted_string_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '\t' || (u >= 0x20 && u != 0x7f);
}

}  // namespace

// Lowercases type, subtype and parameter names but not values. For example " Text/HTML ;
// Charset=\"utf-8\"; x" yields "text/html;charset=utf-8": x has no '=' and so ends the loop.
Expected<std::string> parse_mime_type(std::string_view text) {
    text = trim(text, is_http_whitespace);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return make_error("not a MIME type");
    const std::string_view type = text.substr(0, slash);
    std::string_view rest = text.substr(slash + 1);
    const auto semicolon = rest.find(';');
    const std::string_view subtype = trim(rest.substr(0, semicolon), is_http_whitespace);
    if (!is_token(type) || !is_token(subtype)) return make_error("not a MIME type");
    std::string serialised = lower(type) + "/" + lower(subtype);

    std::vector<std::string> names;
    // Parameters start at the first ';' after the slash; with none, at equals size and the loop is
    // skipped.
    std::size_t at = semicolon == std::string_view::npos ? rest.size() : semicolon;
    while (at < rest.size()) {
        ++at;  // past ';'
        while (at < rest.size() && is_http_whitespace(rest[at])) ++at;
        std::size_t end = at;
        while (end < rest.size() && rest[end] != ';' && rest[end] != '=') ++end;
        std::string name = lower(rest.substr(at, end - at));
        at = end;
        // A name followed by ';' has no value and is dropped; a name running to the end ends
        // parsing.
        if (at < rest.size() && rest[at] == ';') continue;
        if (at >= rest.size()) break;
        ++at;  // past '='
        std::string value;
        if (at < rest.size() && rest[at] == '"') {
            ++at;
            while (at < rest.size() && rest[at] != '"') {
                // A backslash escapes the next character; a lone backslash at the very end is kept
                // as a character.
                if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
                value += rest[at++];
            }
            while (at < rest.size() && rest[at] != ';') ++at;
        } else {
            std::size_t stop = rest.find(';', at);
            if (stop == std::string_view::npos) stop = rest.size();
            value = std::string(trim(rest.substr(at, stop - at), is_http_whitespace));
            at = stop;
            // An empty unquoted value drops the parameter, while an empty quoted value is kept.
            if (value.empty()) continue;
        }
        const bool valid_value = std::all_of(value.begin(), value.end(), is_quoted_string_char);
        // Parameters with a bad name, a bad value character or an already-seen name are skipped.
        // The first occurrence of a name wins.
        if (!is_token(name) || !valid_value || std::find(names.begin(), names.end(), name) != names.end()) continue;
        names.push_back(name);
        serialised += ";" + name + "=" + serialised_value(value);
    }
    return serialised;
}

// Whitespace is removed first. Padding is stripped only when the length is a multiple of 4, so a
// stray '=' elsewhere fails the alphabet test.
Expected<std::vector<std::uint8_t>> forgiving_base64_decode(std::string_view text) {
    std::string data;
    data.reserve(text.size());
    for (const char c : text)
        if (!is_ascii_whitespace(c)) data += c;
    if (data.size() % 4 == 0) {
        if (data.ends_with("==")) data.resize(data.size() - 2);
        else if (data.ends_with("=")) data.resize(data.size() - 1);
    }
    // One leftover character cannot form a byte; lengths of 2 or 3 mod 4 give 1 or 2 final bytes.
    if (data.size() % 4 == 1) return make_error("the base64 body has a stray character");
    std::vector<std::uint8_t> out;
    out.reserve(data.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : data) {
        int value;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (c >= '0' && c <= '9') value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        else return make_error("the base64 body holds a character outside the alphabet");
        // Six bits are added per character and a byte is emitted once eight are held. High bits
        // shifted out of the 32-bit buffer never matter, because each byte comes from its low 14
        // bits. For example "TWE=" becomes "TWE": T and W give 1238, and 1238>>4 is 77; adding E
        // gives 79236, and (79236>>2)&0xff is 97. The result is "Ma".
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xff));
        }
    }
    return out;
}

Expected<DataUrlBody> process_data_url(const url::Url& address) {
    if (address.scheme != "data") return make_error(ErrorKind::argument, "not a data: address");
    url::Url without_fragment = address;
    without_fragment.fragment.reset();
    const std::string serialised = without_fragment.href();
    // The first 5 characters of the href are "data:", since the scheme was checked above. The
    // fragment was removed so it stays out of the body.
    const std::string_view input = std::string_view(serialised).substr(5);  // after "data:"
    // A cheap bound before decoding: base64 text of the largest allowed body is about 4/3 its
    // size, plus room for the type.
    if (input.size() > kMaxDataUrlBytes * 4 / 3 + 1024)
        return make_error(ErrorKind::argument, "the data: address is larger than the limit of 16 MiB");
    const auto comma = input.find(',');
    if (comma == std::string_view::npos) return make_error(ErrorKind::argument, "malformed data: address: no comma");
    std::string mime(trim(input.substr(0, comma), is_ascii_whitespace));
    const std::string decoded = url::percent_decode(input.substr(comma + 1));
    std::vector<std::uint8_t> body(decoded.begin(), decoded.end());

    // ";base64" at the end of the type, spaces allowed before it.
    std::string_view type_text = mime;
    // Matched case-insensitively; only the ';' itself, possibly preceded by spaces, makes this
    // base64. "text/plainbase64" is left as a type.
    if (type_text.size() >= 6 && lower(type_text.substr(type_text.size() - 6)) == "base64") {
        std::string_view before = type_text.substr(0, type_text.size() - 6);
        while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
        if (!before.empty() && before.back() == ';') {
            // The percent-decoded bytes are decoded again as base64 text.
            auto decoded = forgiving_base64_decode(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
            if (!decoded) return make_error(ErrorKind::argument, "malformed data: address: " + decoded.error());
            body = std::move(*decoded);
            before.remove_suffix(1);
            mime = std::string(before);
        }
    }
    if (body.size() > kMaxDataUrlBytes)
        return make_error(ErrorKind::argument, "the data: address is larger than the limit of 16 MiB");
    // A type with parameters but no type/subtype, such as ";charset=utf-8", becomes
    // "text/plain;charset=utf-8".
    if (mime.starts_with(';')) mime = "text/plain" + mime;
    auto parsed = parse_mime_type(mime);
    return DataUrlBody{parsed ? *parsed : std::string("text/plain;charset=US-ASCII"), std::move(body)};
}

}  // namespace corvane::shell::plugins
