/*
 * Parses and prints semantic versions. The parser splits off build metadata at the first "+", then
 * pre-release at the first "-" of what remains. It checks both with valid_identifiers, then reads
 * three dot-separated numbers with parse_component. to_string rebuilds the text, so a parsed
 * version prints as it was written.
 */
#include "config/semver.hpp"

#include <charconv>

namespace corvane::config {
namespace {

bool is_identifier_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric ones of a
// pre-release carry no leading zero.
bool valid_identifiers(std::string_view text, bool numeric_no_leading_zero) {
    if (text.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // With no dot left, npos as the length takes the rest of the text.
        const std::string_view id = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (id.empty()) return false;
        bool numeric = true;
        for (char c : id) {
            if (!is_identifier_char(c)) return false;
            numeric = numeric && c >= '0' && c <= '9';
        }
        // "01" fails in a pre-release but passes in build metadata, which calls with false.
        if (numeric_no_leading_zero && numeric && id.size() > 1 && id[0] == '0') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

Expected<std::uint64_t> parse_component(std::string_view text, std::string_view what) {
    if (text.empty()) return make_error("empty " + std::string(what) + " version number");
    // "0" alone passes; "07" fails.
    if (text.size() > 1 && text[0] == '0')
        return make_error("invalid leading zero in " + std::string(what) + " version number");
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything above 18446744073709551615 lands here.
    if (ec == std::errc::result_out_of_range)
        return make_error(std::string(what) + " version number out of range");
    // Catches a sign or trailing text, e.g. "1a", where from_chars stops early.
    if (ec != std::errc{} || end != text.data() + text.size())
        return make_error("invalid " + std::string(what) + " version number '" + std::string(text) + "'");
    return value;
}

}  // namespace

std::string SemanticVersion::to_string() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty()) out += "-" + pre_release;
    if (!build_metadata.empty()) out += "+" + build_metadata;
    return out;
}

Expected<SemanticVersion> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build_metadata = std::string(rest.substr(plus + 1));
        if (!valid_identifiers(version.build_metadata, false))
            return make_error("invalid build metadata in version '" + std::string(text) + "'");
        rest = rest.substr(0, plus);
    }
    // Runs after build metadata is cut off, so "1.0.0-rc-1+x-y" gives pre-release "rc-1". An empty
    // pre-release such as "1.0.0-" fails validation.
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(rest.substr(dash + 1));
        if (!valid_identifiers(version.pre_release, true))
            return make_error("invalid pre-release in version '" + std::string(text) + "'");
        rest = rest.substr(0, dash);
    }
    std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
    const std::string_view names[] = {"major", "minor", "patch"};
    for (int i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        if ((i < 2) != (dot != std::string_view::npos))
            return make_error("version '" + std::string(text) + "' must have three components");
        auto component = parse_component(rest.substr(0, dot), names[i]);
        if (!component) return component.failure();
        *parts[i] = *component;
        // After the third number nothing is left to read.
        rest = i < 2 ? rest.substr(dot + 1) : std::string_view{};
    }
    return version;
}

}  // namespace corvane::config
