#include "url/url.hpp"

#include <gtest/gtest.h>

namespace corvane::url {
namespace {

struct ParseCase {
    const char* input;
    const char* href;
    const char* host;
    const char* origin;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.input; }

class UrlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, NormalisesLikeABrowser) {
    const auto& c = GetParam();
    auto url = parse_url(c.input);
    ASSERT_TRUE(url) << c.input << ": " << url.error();
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->origin(), c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParse,
    testing::Values(
        ParseCase{"https://corvane.com/pos/", "https://corvane.com/pos/", "corvane.com", "https://corvane.com"},
        ParseCase{"HTTPS://CorVane.COM:443/pos/", "https://corvane.com/pos/", "corvane.com", "https://corvane.com"},
        ParseCase{"https://corvane.com", "https://corvane.com/", "corvane.com", "https://corvane.com"},
        ParseCase{"https://corvane.com:8443/x", "https://corvane.com:8443/x", "corvane.com",
                  "https://corvane.com:8443"},
        ParseCase{"https://corvane.com:0443/", "https://corvane.com/", "corvane.com", "https://corvane.com"},
        // Userinfo never becomes the host: the host follows the last '@'.
        ParseCase{"https://corvane.com@evil.com/", "https://corvane.com@evil.com/", "evil.com", "https://evil.com"},
        ParseCase{"https://user:pa@ss@evil.com/", "https://user:pa%40ss@evil.com/", "evil.com", "https://evil.com"},
        // A backslash ends the authority of a special URL, as a slash does.
        ParseCase{"https://evil.com\\@corvane.com/", "https://evil.com/@corvane.com/", "evil.com",
                  "https://evil.com"},
        ParseCase{"https://evil.com#@corvane.com", "https://evil.com/#@corvane.com", "evil.com", "https://evil.com"},
        ParseCase{"https://evil.com?@corvane.com", "https://evil.com/?@corvane.com", "evil.com", "https://evil.com"},
        ParseCase{"https://corvane.com./", "https://corvane.com./", "corvane.com.", "https://corvane.com."},
        ParseCase{"https://corvane%2Ecom/", "https://corvane.com/", "corvane.com", "https://corvane.com"},
        ParseCase{" \thttps://corva\nne.com/\r ", "https://corvane.com/", "corvane.com", "https://corvane.com"},
        ParseCase{"https:corvane.com/x", "https://corvane.com/x", "corvane.com", "https://corvane.com"},
        ParseCase{"https:///corvane.com/", "https://corvane.com/", "corvane.com", "https://corvane.com"},
        ParseCase{"https://0x7f.1/", "https://127.0.0.1/", "127.0.0.1", "https://127.0.0.1"},
        ParseCase{"https://2130706433/", "https://127.0.0.1/", "127.0.0.1", "https://127.0.0.1"},
        ParseCase{"https://[::1]:8080/", "https://[::1]:8080/", "[::1]", "https://[::1]:8080"},
        ParseCase{"https://corvane.com/a/./b/../c", "https://corvane.com/a/c", "corvane.com", "https://corvane.com"},
        ParseCase{"https://corvane.com/a/%2e%2E/c", "https://corvane.com/c", "corvane.com", "https://corvane.com"},
        ParseCase{"https://corvane.com/a b?c d'#e f", "https://corvane.com/a%20b?c%20d%27#e%20f", "corvane.com",
                  "https://corvane.com"},
        ParseCase{"corvane://localhost/index.html", "corvane://localhost/index.html", "localhost", "null"},
        ParseCase{"file://localhost/etc/x", "file:///etc/x", "", "null"},
        // Only two slashes lead to a file host: a third starts the path, and
        // what a file address serialises to must read back the same.
        ParseCase{"file:///etc/x", "file:///etc/x", "", "null"},
        ParseCase{"file:/etc/x", "file:///etc/x", "", "null"},
        ParseCase{"file:etc/x", "file:///etc/x", "", "null"},
        ParseCase{"file:////x", "file:////x", "", "null"},
        ParseCase{"file://host/x", "file://host/x", "host", "null"},
        ParseCase{"about:blank", "about:blank", "", "null"},
        // An empty host keeps its "//" when the path starts with "//", so the
        // path's first segment does not read back as a host.
        ParseCase{"foo:////x", "foo:////x", "", "null"},
        // An opaque host escapes control and non-ASCII bytes.
        ParseCase{"foo://a\x0e/x", "foo://a%0E/x", "a%0E", "null"},
        ParseCase{"foo://h\xC3\xA9/", "foo://h%C3%A9/", "h%C3%A9", "null"}));

TEST(UrlParse, KeepsComponentsApart) {
    auto url = parse_url("https://u:p@corvane.com:8443/pos/?a=1#top");
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->username, "u");
    EXPECT_EQ(url->password, "p");
    EXPECT_EQ(url->port, std::optional<std::uint16_t>(8443));
    EXPECT_EQ(url->path, "/pos/");
    EXPECT_EQ(url->query, std::optional<std::string>("a=1"));
    EXPECT_EQ(url->fragment, std::optional<std::string>("top"));

    auto bare = parse_url("https://corvane.com/");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->query);
    EXPECT_FALSE(bare->fragment);
    auto empty_query = parse_url("https://corvane.com/?");
    ASSERT_TRUE(empty_query);
    EXPECT_EQ(empty_query->query, std::optional<std::string>(""));
}

TEST(UrlParse, RejectsWhatABrowserRejects) {
    for (const char* input :
         {"", "/pos/", "corvane.com/pos", "1https://x/", "https://", "https://:443/", "https://corvane.com:99999/",
          "https://corvane.com:44a/", "https://exa mple.com/", "https://ex<ample.com/", "https://b\xC3\xBC" "cher.de/",
          "https://1.2.3.4.5/", "https://256.256.256.256/", "https://[::1/", "file://user@host/x",
          "https://corvane.com.1/", "foo://user@/x", "foo://:81/x", "foo://:/x"}) {
        auto url = parse_url(input);
        EXPECT_FALSE(url) << "'" << input << "' parsed as " << url->href();
    }
}

}  // namespace
}  // namespace corvane::url
