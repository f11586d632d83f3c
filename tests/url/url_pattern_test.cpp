/*
 * Checks how UrlPattern reads pattern text into its eight components and how it matches parsed
 * addresses. compile and compile_for_grant both build a pattern. The components test reads each
 * part back through component(). The match test runs parse_url on an address and asks matches. The
 * last test expects compile to fail with a message containing a given phrase. Under compile,
 * unwritten components default to *, the path becomes / once a search or hash follows the host,
 * and a search or hash cut short becomes empty.
 */
#include "url/url_pattern.hpp"

#include <gtest/gtest.h>

#include <array>

namespace corvane::url {
namespace {

using C = UrlComponent;
using Components = std::array<const char*, kUrlComponentCount>;

struct ComponentCase {
    const char* pattern;
    bool for_grant;
    Components expected;  // protocol, username, password, hostname, port, pathname, search, hash
};

// Lets gtest name a failing case by its pattern and reading.
void PrintTo(const ComponentCase& c, std::ostream* out) { *out << c.pattern << (c.for_grant ? " (grant)" : ""); }

class UrlPatternComponents : public testing::TestWithParam<ComponentCase> {};

TEST_P(UrlPatternComponents, FollowTheStandardDefaults) {
    const auto& c = GetParam();
    auto pattern = c.for_grant ? UrlPattern::compile_for_grant(c.pattern) : UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    // Component i is read as UrlComponent i, in the order listed beside expected.
    for (std::size_t i = 0; i < kUrlComponentCount; ++i)
        EXPECT_EQ(pattern->component(static_cast<C>(i)), c.expected[i]) << c.pattern << ", component " << i;
}

// Protocol and hostname are lowercased. An explicit 443 on https reads as an empty port while 8080
// stays. A space in the path is percent-encoded as %20. A username given alone leaves the password
// as *.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPatternComponents,
    testing::Values(
        ComponentCase{"https://corvane.com/*", false, {"https", "*", "*", "corvane.com", "", "/*", "*", "*"}},
        ComponentCase{"https://*.corvane.com/*", false, {"https", "*", "*", "*.corvane.com", "", "/*", "*", "*"}},
        ComponentCase{"HTTPS://*.CorVane.COM/*", false, {"https", "*", "*", "*.corvane.com", "", "/*", "*", "*"}},
        ComponentCase{"https://corvane.com", false, {"https", "*", "*", "corvane.com", "", "*", "*", "*"}},
        ComponentCase{"https://corvane.com/", false, {"https", "*", "*", "corvane.com", "", "/", "*", "*"}},
        ComponentCase{"https://corvane.com?q", false, {"https", "*", "*", "corvane.com", "", "/", "q", "*"}},
        ComponentCase{"https://corvane.com#h", false, {"https", "*", "*", "corvane.com", "", "/", "", "h"}},
        ComponentCase{"https://corvane.com/pos?#", false, {"https", "*", "*", "corvane.com", "", "/pos", "", ""}},
        ComponentCase{"https://corvane.com:443/", false, {"https", "*", "*", "corvane.com", "", "/", "*", "*"}},
        ComponentCase{"https://corvane.com:8080/", false, {"https", "*", "*", "corvane.com", "8080", "/", "*", "*"}},
        ComponentCase{"https://u:p@corvane.com/", false, {"https", "u", "p", "corvane.com", "", "/", "*", "*"}},
        ComponentCase{"https://u@corvane.com/", false, {"https", "u", "*", "corvane.com", "", "/", "*", "*"}},
        ComponentCase{"https://corvane.com/a b", false, {"https", "*", "*", "corvane.com", "", "/a%20b", "*", "*"}},
        // The grant reading: empty or absent search and hash, and an empty,
        // absent or root path, become wildcards.
        ComponentCase{"https://corvane.com", true, {"https", "*", "*", "corvane.com", "", "*", "*", "*"}},
        ComponentCase{"https://corvane.com/", true, {"https", "*", "*", "corvane.com", "", "*", "*", "*"}},
        ComponentCase{"https://corvane.com/pos?#", true, {"https", "*", "*", "corvane.com", "", "/pos", "*", "*"}},
        ComponentCase{"https://corvane.com#h", true, {"https", "*", "*", "corvane.com", "", "*", "*", "h"}},
        ComponentCase{"https://corvane.com/*", true, {"https", "*", "*", "corvane.com", "", "/*", "*", "*"}}));

struct MatchCase {
    const char* pattern;
    bool for_grant;
    const char* address;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.pattern << (c.for_grant ? " (grant)" : "") << " vs " << c.address;
}

class UrlPatternMatch : public testing::TestWithParam<MatchCase> {};

// The address goes through parse_url first, so the parsed form is what gets compared.
TEST_P(UrlPatternMatch, MatchesEveryComponentWhole) {
    const auto& c = GetParam();
    auto pattern = c.for_grant ? UrlPattern::compile_for_grant(c.pattern) : UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    auto url = parse_url(c.address);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(pattern->matches(*url), c.matches) << c.pattern << " vs " << c.address;
}

// Hosts match whole: a trailing dot, a subdomain or a prefixed look-alike fails. *.host needs a
// label before the dot, while *host does not. A bare /pos matches /pos?x because search defaults
// to *, but it does not match /pos/. A / path matches /x only under the grant reading. Stars may
// match nothing, so a*b*c matches abc and abcbc but not acb.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPatternMatch,
    testing::Values(MatchCase{"https://corvane.com/*", false, "https://corvane.com/pos/", true},
                    MatchCase{"https://corvane.com/*", false, "https://corvane.com", true},
                    MatchCase{"https://corvane.com/*", false, "https://corvane.com/pos/?a=1#x", true},
                    MatchCase{"https://corvane.com/*", false, "https://u:p@corvane.com/", true},
                    MatchCase{"https://corvane.com/*", false, "http://corvane.com/", false},
                    MatchCase{"https://corvane.com/*", false, "https://corvane.com:8443/", false},
                    MatchCase{"https://corvane.com/*", false, "https://corvane.com:443/", true},
                    MatchCase{"https://corvane.com/*", false, "https://sub.corvane.com/", false},
                    MatchCase{"https://corvane.com/*", false, "https://evilcorvane.com/", false},
                    MatchCase{"https://corvane.com/*", false, "https://corvane.com./", false},
                    MatchCase{"https://*.corvane.com/*", false, "https://a.corvane.com/x", true},
                    MatchCase{"https://*.corvane.com/*", false, "https://a.b.corvane.com/", true},
                    MatchCase{"https://*.corvane.com/*", false, "https://corvane.com/", false},
                    MatchCase{"https://*.corvane.com/*", false, "https://evilcorvane.com/", false},
                    MatchCase{"https://*.corvane.com/*", false, "https://corvane.com.evil.com/", false},
                    MatchCase{"https://*corvane.com/*", false, "https://evilcorvane.com/", true},
                    MatchCase{"*://corvane.com/*", false, "http://corvane.com/", true},
                    MatchCase{"https://corvane.com:*/*", false, "https://corvane.com:8443/", true},
                    MatchCase{"https://corvane.com:8443/*", false, "https://corvane.com/", false},
                    MatchCase{"https://corvane.com/pos", false, "https://corvane.com/pos?x", true},
                    MatchCase{"https://corvane.com/pos", false, "https://corvane.com/pos/", false},
                    MatchCase{"https://corvane.com/", false, "https://corvane.com/x", false},
                    MatchCase{"https://corvane.com/", true, "https://corvane.com/x", true},
                    MatchCase{"https://corvane.com/#", false, "https://corvane.com/?q", false},
                    MatchCase{"https://corvane.com/#", true, "https://corvane.com/?q", true},
                    MatchCase{"https://corvane.com/a*b*c", false, "https://corvane.com/aXbYc", true},
                    MatchCase{"https://corvane.com/a*b*c", false, "https://corvane.com/abc", true},
                    MatchCase{"https://corvane.com/a*b*c", false, "https://corvane.com/abcbc", true},
                    MatchCase{"https://corvane.com/a*b*c", false, "https://corvane.com/acb", false},
                    MatchCase{"https://corvane.com/a*b*c", false, "https://corvane.com/ab", false},
                    MatchCase{"https://corvane.com/a**c", false, "https://corvane.com/abc", true},
                    MatchCase{"https://corvane.com/a\\*b", false, "https://corvane.com/a*b", true},
                    MatchCase{"https://corvane.com/a\\*b", false, "https://corvane.com/aXb", false},
                    MatchCase{"https://u@corvane.com/*", false, "https://u@corvane.com/", true},
                    MatchCase{"https://u@corvane.com/*", false, "https://corvane.com/", false},
                    MatchCase{"https://corvane.com/a b", false, "https://corvane.com/a%20b", true}));

// Each rejected pattern must fail, and its message must contain the listed phrase, so each kind of
// unsupported syntax has its own wording.
TEST(UrlPatternCompile, RejectsUnsupportedSyntaxWithAClearError) {
    struct Rejected {
        const char* pattern;
        const char* says;
    };
    // Named and regex groups, braces, + and a trailing ? modifier are refused. So are an IPv6
    // literal, a port out of range or not numeric, a space in the host, non-ASCII host bytes and a
    // trailing backslash.
    for (const auto& [pattern, says] : std::initializer_list<Rejected>{
             {"corvane.com/*", "no protocol"},
             {"/pos/*", "no protocol"},
             {"data:*", "no authority"},
             {"https://corvane.com/:id", "not supported"},
             {"https://corvane.com/(.*)", "not supported"},
             {"https://corvane.com/{x}", "not supported"},
             {"https://corvane.com/a+", "not supported"},
             {"https://corvane.com/*?", "modifier"},
             {"https://[::1]/*", "IPv6"},
             {"https://corvane.com:99999/", "port"},
             {"https://corvane.com:abc/", "port"},
             {"https://exa mple.com/", "forbidden host character"},
             {"https://b\xC3\xBC" "cher.de/*", "internationalised"},
             {"https://corvane.com/\\", "escape"},
         }) {
        auto compiled = UrlPattern::compile(pattern);
        ASSERT_FALSE(compiled) << pattern;
        // find accepts the phrase anywhere in the error text.
        EXPECT_NE(compiled.error().find(says), std::string::npos) << pattern << ": " << compiled.error();
    }
}

}  // namespace
}  // namespace corvane::url
