// The basic URL parser: one step per state, each reading the byte at the
// pointer (or the end of input), in the order and with the names of the URL
// standard's states, so that a case can be followed through it step by step.
// Like the standard, a step may move the pointer back to have the next state
// read the same byte again, or forward to skip bytes it has already looked at.
#include <cstddef>
#include <string>

#include "url/url.hpp"
#include "url/url_host.hpp"

namespace corvane::url {
namespace {

constexpr int kEof = -1;

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,  // the standard's hostname state is this step too; only its setters tell them apart
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char to_lower(int c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); }

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (to_lower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

// "c:" or "c|"; the normalised form is only "c:".
bool is_windows_drive_letter(std::string_view s, bool normalised_only = false) {
    return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || (!normalised_only && s[1] == '|'));
}

bool starts_with_windows_drive_letter(std::string_view s) {
    return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
           (s.size() == 2 || std::string_view("/\\?#").find(s[2]) != std::string_view::npos);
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

class BasicUrlParser {
public:
    BasicUrlParser(std::string_view raw, const Url* base) : raw_(raw), input_(clean_input(raw)), base_(base) {}

    Expected<Url> run() {
        buffer_.reserve(input_.size());
        const auto end = static_cast<std::ptrdiff_t>(input_.size());
        for (pointer_ = 0;; ++pointer_) {
            const int c = pointer_ < end ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)]) : kEof;
            if (!step(c)) return make_error("invalid URL '" + std::string(raw_) + "': " + failure_);
            if (pointer_ >= end) break;
        }
        if (!opaque_path_) url_.path = std::move(path_);
        return std::move(url_);
    }

private:
    bool step(int c) {
        switch (state_) {
            case State::scheme_start: return scheme_start(c);
            case State::scheme: return scheme(c);
            case State::no_scheme: return no_scheme(c);
            case State::special_relative_or_authority: return special_relative_or_authority(c);
            case State::path_or_authority: return path_or_authority(c);
            case State::relative: return relative(c);
            case State::relative_slash: return relative_slash(c);
            case State::special_authority_slashes: return special_authority_slashes(c);
            case State::special_authority_ignore_slashes: return special_authority_ignore_slashes(c);
            case State::authority: return authority(c);
            case State::host: return host(c);
            case State::port: return port(c);
            case State::file: return file(c);
            case State::file_slash: return file_slash(c);
            case State::file_host: return file_host(c);
            case State::path_start: return path_start(c);
            case State::path: return path(c);
            case State::opaque_path: return opaque_path(c);
            case State::query: return query(c);
            case State::fragment: return fragment(c);
        }
        return fail("unknown parser state");
    }

    // Scheme start: an address with a scheme of its own begins with a letter.
    bool scheme_start(int c) {
        if (!is_alpha(c)) return go_back(State::no_scheme);
        buffer_ += to_lower(c);
        return enter(State::scheme);
    }

    // Scheme: letters, digits, '+', '-' and '.' up to the ':'; anything else means there was no scheme.
    bool scheme(int c) {
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
            buffer_ += to_lower(c);
            return true;
        }
        if (c != ':') {
            buffer_.clear();
            pointer_ = -1;  // start over from the first byte
            return enter(State::no_scheme);
        }
        set_scheme(std::move(buffer_));
        buffer_.clear();
        if (url_.scheme == "file") return enter(State::file);
        if (special_ && base_ && base_->scheme == url_.scheme) return enter(State::special_relative_or_authority);
        if (special_) return enter(State::special_authority_slashes);
        if (next_is('/')) {
            ++pointer_;
            return enter(State::path_or_authority);
        }
        opaque_path_ = true;
        return enter(State::opaque_path);
    }

    // No scheme: only a base can supply one, and a base with an opaque path only to a lone fragment.
    bool no_scheme(int c) {
        if (!base_ || (base_->has_opaque_path() && c != '#'))
            return fail("a relative address needs a base with a hierarchical path");
        if (base_->has_opaque_path()) {
            set_scheme(base_->scheme);
            url_.path = base_->path;
            opaque_path_ = true;
            url_.query = base_->query;
            return start_fragment();
        }
        return go_back(base_->scheme == "file" ? State::file : State::relative);
    }

    // Special relative or authority: "//" starts a new authority, anything else is relative to the base.
    bool special_relative_or_authority(int c) { return past_two_slashes_or(c, State::relative); }

    // Path or authority: after "scheme:/", a second '/' starts an authority, anything else the path.
    bool path_or_authority(int c) { return c == '/' ? enter(State::authority) : go_back(State::path); }

    // Relative: the base's parts carry over until the input replaces one of them.
    bool relative(int c) {
        set_scheme(base_->scheme);
        if (c == '/' || (special_ && c == '\\')) return enter(State::relative_slash);
        copy_authority_from_base();
        return go_on_from_base_path(c, false);
    }

    // Relative slash: a second slash replaces the base's authority, a lone one only its path.
    bool relative_slash(int c) {
        if (special_ && (c == '/' || c == '\\')) return enter(State::special_authority_ignore_slashes);
        if (c == '/') return enter(State::authority);
        copy_authority_from_base();
        return go_back(State::path);
    }

    // Special authority slashes: the "//" a special address should have; its absence is tolerated.
    bool special_authority_slashes(int c) { return past_two_slashes_or(c, State::special_authority_ignore_slashes); }

    // Special authority ignore slashes: any number of further slashes and backslashes are skipped.
    bool special_authority_ignore_slashes(int c) {
        if (c == '/' || c == '\\') return true;
        return go_back(State::authority);
    }

    // Authority: what comes before the last '@' is userinfo, user and password split at its first ':'.
    bool authority(int c) {
        if (c == '@') {
            if (at_sign_seen_) buffer_.insert(0, "%40");
            at_sign_seen_ = true;
            for (char b : buffer_) {
                if (b == ':' && !password_token_seen_) {
                    password_token_seen_ = true;
                    continue;
                }
                append_percent_encoded(password_token_seen_ ? url_.password : url_.username, b,
                                       PercentEncodeSet::userinfo);
            }
            buffer_.clear();
            return true;
        }
        if (ends_authority(c)) {
            if (at_sign_seen_ && buffer_.empty()) return fail("credentials without a host");
            // The host step reads the bytes after the '@' again.
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            return enter(State::host);
        }
        buffer_ += static_cast<char>(c);
        return true;
    }

    // Host: up to a ':' outside brackets (a port follows) or the end of the authority.
    bool host(int c) {
        if (c == ':' && !inside_brackets_) {
            if (buffer_.empty()) return fail("a port without a host");
            return take_host() && enter(State::port);
        }
        if (ends_authority(c)) {
            --pointer_;
            if (special_ && buffer_.empty()) return fail("no host");
            return take_host() && enter(State::path_start);
        }
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
        return true;
    }

    // Port: decimal digits up to 65535; the scheme's default port is the same as none.
    bool port(int c) {
        if (is_digit(c)) {
            buffer_ += static_cast<char>(c);
            return true;
        }
        if (!ends_authority(c)) return fail("invalid port");
        if (!buffer_.empty()) {
            std::uint32_t value = 0;
            for (char digit : buffer_) {
                value = value * 10 + static_cast<std::uint32_t>(digit - '0');
                if (value > 65535) return fail("port out of range");
            }
            const auto number = static_cast<std::uint16_t>(value);
            url_.port = default_port(url_.scheme) == number ? std::nullopt : std::optional(number);
            buffer_.clear();
        }
        return go_back(State::path_start);
    }

    // File: always a host (empty unless given); with no slash, relative to a file base.
    bool file(int c) {
        set_scheme("file");
        url_.host.emplace();
        if (c == '/' || c == '\\') return enter(State::file_slash);
        if (!base_ || base_->scheme != "file") return go_back(State::path);
        url_.host = base_->host;
        // A drive letter starts a path of its own rather than one under the base's.
        return go_on_from_base_path(c, starts_with_windows_drive_letter(rest()));
    }

    // File slash: a second slash leads to a host; otherwise a file base lends its host and drive letter.
    bool file_slash(int c) {
        if (c == '/' || c == '\\') return enter(State::file_host);
        if (base_ && base_->scheme == "file") {
            url_.host = base_->host;
            const std::string_view base_first = first_segment(base_->path);
            if (!starts_with_windows_drive_letter(rest()) && is_windows_drive_letter(base_first, true))
                (path_ += '/') += base_first;
        }
        return go_back(State::path);
    }

    // File host: up to the end of the authority; a drive letter there is the path's, and localhost is no host.
    bool file_host(int c) {
        if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
            buffer_ += static_cast<char>(c);
            return true;
        }
        --pointer_;
        // The path step takes the drive letter left in the buffer as its first segment.
        if (is_windows_drive_letter(buffer_)) return enter(State::path);
        if (buffer_.empty()) {
            url_.host.emplace();
        } else {
            if (!take_host()) return false;
            if (url_.host == "localhost") url_.host->clear();
        }
        return enter(State::path_start);
    }

    // Path start: a special address always has a path; others may go straight to the query or fragment.
    bool path_start(int c) {
        if (special_) return c == '/' || c == '\\' ? enter(State::path) : go_back(State::path);
        if (c == '?') return start_query();
        if (c == '#') return start_fragment();
        if (c == kEof) return true;
        return c == '/' ? enter(State::path) : go_back(State::path);
    }

    // Path: a segment ends at '/' ('\' too when special); "." and ".." are resolved as each ends.
    bool path(int c) {
        const bool slash = c == '/' || (special_ && c == '\\');
        if (!slash && c != kEof && c != '?' && c != '#') {
            append_percent_encoded(buffer_, static_cast<char>(c), PercentEncodeSet::path);
            return true;
        }
        if (is_double_dot_segment(buffer_)) {
            shorten_path();
            if (!slash) path_ += '/';
        } else if (is_single_dot_segment(buffer_)) {
            if (!slash) path_ += '/';
        } else {
            if (url_.scheme == "file" && path_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            (path_ += '/') += buffer_;
        }
        buffer_.clear();
        if (c == '?') return start_query();
        if (c == '#') return start_fragment();
        return true;
    }

    // Opaque path: taken as written up to '?' or '#', controls and non-ASCII escaped.
    bool opaque_path(int c) {
        if (c == '?') return start_query();
        if (c == '#') return start_fragment();
        if (c == ' ') {
            // Escaped right before the query or fragment, so that the path
            // never ends in a blank that reading the address back would trim.
            url_.path += next_is('?') || next_is('#') ? "%20" : " ";
        } else if (c != kEof) {
            append_percent_encoded(url_.path, static_cast<char>(c), PercentEncodeSet::c0_control);
        }
        return true;
    }

    // Query: up to '#', escaped byte by byte (addresses are UTF-8); special schemes also escape '\''.
    bool query(int c) {
        if (c == '#') return start_fragment();
        if (c != kEof)
            append_percent_encoded(*url_.query, static_cast<char>(c),
                                   special_ ? PercentEncodeSet::special_query : PercentEncodeSet::query);
        return true;
    }

    // Fragment: the rest of the input.
    bool fragment(int c) {
        if (c != kEof) append_percent_encoded(*url_.fragment, static_cast<char>(c), PercentEncodeSet::fragment);
        return true;
    }

    bool fail(std::string reason) {
        failure_ = std::move(reason);
        return false;
    }

    // Has the next state read the next byte.
    bool enter(State next) {
        state_ = next;
        return true;
    }

    // Has the next state read the current byte again.
    bool go_back(State next) {
        --pointer_;
        return enter(next);
    }

    // Skips a "//" on to the slashes that may follow it, or has `otherwise` read the byte again.
    bool past_two_slashes_or(int c, State otherwise) {
        if (c != '/' || !next_is('/')) return go_back(otherwise);
        ++pointer_;
        return enter(State::special_authority_ignore_slashes);
    }

    bool start_query() {
        url_.query.emplace();
        return enter(State::query);
    }

    bool start_fragment() {
        url_.fragment.emplace();
        return enter(State::fragment);
    }

    void set_scheme(std::string scheme) {
        url_.scheme = std::move(scheme);
        special_ = is_special_scheme(url_.scheme);
    }

    bool ends_authority(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
    }

    bool next_is(char c) const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() && input_[next] == c;
    }

    // The input from the current byte on.
    std::string_view rest() const {
        return std::string_view(input_).substr(std::min(static_cast<std::size_t>(pointer_), input_.size()));
    }

    static std::string_view first_segment(std::string_view path) {
        if (!path.starts_with('/')) return {};
        path.remove_prefix(1);
        return path.substr(0, path.find('/'));
    }

    bool take_host() {
        auto parsed = parse_host(buffer_, special_ ? HostKind::domain_or_address : HostKind::opaque);
        if (!parsed) return fail(parsed.error());
        url_.host = std::move(*parsed);
        buffer_.clear();
        return true;
    }

    // The base's path and query stand until a query, fragment or path of the
    // input's own replaces them; a path goes on from the base's directory.
    bool go_on_from_base_path(int c, bool path_of_its_own) {
        path_ = base_->path;
        url_.query = base_->query;
        if (c == '?') return start_query();
        if (c == '#') return start_fragment();
        if (c == kEof) return true;
        url_.query.reset();
        if (path_of_its_own) path_.clear();
        else shorten_path();
        return go_back(State::path);
    }

    void copy_authority_from_base() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }

    // Drops the last segment; a file path's drive letter stays.
    void shorten_path() {
        if (url_.scheme == "file" && path_.find('/', 1) == std::string::npos &&
            is_windows_drive_letter(first_segment(path_), true))
            return;
        if (const auto last = path_.rfind('/'); last != std::string::npos) path_.erase(last);
    }

    std::string_view raw_;
    std::string input_;
    const Url* base_;
    Url url_;
    std::string path_;  // the segments so far, each with its leading '/'
    bool opaque_path_ = false;
    bool special_ = false;
    State state_ = State::scheme_start;
    std::ptrdiff_t pointer_ = 0;
    std::string buffer_;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    std::string failure_;
};

}  // namespace

Expected<Url> parse_url(std::string_view text) { return BasicUrlParser(text, nullptr).run(); }

Expected<Url> parse_url(std::string_view text, const Url& base) { return BasicUrlParser(text, &base).run(); }

}  // namespace corvane::url
