/*
 * Tests how local pages are found and answered. find_page falls back from the requested path to
 * the root index, parse_policy and serialise_policy round-trip policy text, and
 * answer_local_request fills nonce placeholders in HTML and adds each nonce and the page's content
 * digests to the matching policy directive. MapStore serves pages and digests from maps, and
 * counting_nonces makes nonces predictable, so a test can check exactly where each one lands. The
 * final test uses the embedded asset store and random nonces to check that the start page gets
 * fresh nonces and its script digest.
 */
#include "shell/bridge/local_scheme.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/security_policy.hpp"
#include "generated/config/build_constants.hpp"
#include "src/embedded_assets.hpp"

namespace corvane::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Pages held as plain text under their keys, with digests per page.
class MapStore final : public config::AssetStore {
public:
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> pages;
    std::map<std::string, std::vector<config::ContentDigest>, std::less<>> digests;
    std::vector<config::ContentDigest> global;

    void prepare() override {}
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override {
        auto it = pages.find(path);
        if (it == pages.end()) return std::nullopt;
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }
    std::span<const config::StoredPage> entries() const override { return {}; }
    config::DigestLists content_digests(std::string_view path) const override {
        auto it = digests.find(path);
        // A page with no digests of its own still gets the global ones. When a page has its own,
        // the global ones come first.
        if (it == digests.end()) return {global, {}};
        return {global, it->second};
    }
};

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Nonces "n1", "n2", ... so a test can tell which one went where.
NonceSource counting_nonces() {
    // The counter lives inside the lambda, so successive calls on one source give n1, n2, n3.
    return [count = 0]() mutable -> Expected<std::string> { return "n" + std::to_string(++count); };
}

TEST(FindPage, TriesThePathThenHtmlThenIndexThenTheRootIndex) {
    struct Case {
        std::vector<std::string> keys;
        std::string request;
        std::optional<std::string> served;
    };
    // Each of the first four cases drops the key the case before served, so the fallbacks appear
    // in turn: the path, path + ".html", path + "/index.html", then "/index.html". Both "/" and ""
    // reach the root index.
    const Case cases[] = {
        {{"/about", "/about.html", "/about/index.html", "/index.html"}, "/about", "/about"},
        {{"/about.html", "/about/index.html", "/index.html"}, "/about", "/about.html"},
        {{"/about/index.html", "/index.html"}, "/about", "/about/index.html"},
        {{"/index.html"}, "/about", "/index.html"},
        {{"/index.html"}, "/", "/index.html"},
        {{"/index.html"}, "", "/index.html"},
        {{"/app.js", "/index.html"}, "/app.js", "/app.js"},
        {{"/about"}, "/missing", std::nullopt},
        {{}, "/", std::nullopt},
    };
    for (const auto& c : cases) {
        MapStore store;
        for (const auto& key : c.keys) store.pages[key] = "page " + key;
        auto found = find_page(store, c.request);
        if (!c.served) {
            EXPECT_FALSE(found) << c.request;
            continue;
        }
        ASSERT_TRUE(found) << c.request;
        EXPECT_EQ(found->key, *c.served) << c.request;
        EXPECT_EQ(text_of(found->bytes), "page " + *c.served);
    }
}

TEST(PolicyText, ReadsDirectivesAndWritesThemBackUnchanged) {
    const std::string policy = config::security_policy().contentSecurityPolicy;
    const auto directives = parse_policy(policy);
    // The shipped policy has six directives. Their order is pinned here, and StartPage relies on
    // it too.
    ASSERT_EQ(directives.size(), 6u);
    EXPECT_EQ(directives[1].name, "script-src");
    EXPECT_EQ(directives[4].sources, (std::vector<std::string>{"'self'", "data:", "blob:", "https:", "http:"}));
    // Serialising what was parsed gives back the exact text.
    EXPECT_EQ(serialise_policy(directives), policy);
}

TEST(PolicyText, ToleratesExtraBlanksAndEmptyDirectives) {
    const auto directives = parse_policy("  default-src   'self' ;; img-src  data: ;");
    ASSERT_EQ(directives.size(), 2u);
    // Runs of blanks collapse to one, and empty directives and the trailing ';' disappear.
    EXPECT_EQ(serialise_policy(directives), "default-src 'self'; img-src data:");
}

class LocalAnswer : public ::testing::Test {
protected:
    const std::string script_mark{config::kScriptNoncePlaceholder};
    const std::string style_mark{config::kStyleNoncePlaceholder};
    MapStore store;
};

TEST_F(LocalAnswer, PutsNoncesInThePageAndTheirSourcesInTheMatchingDirective) {
    store.pages["/index.html"] = "<script nonce=\"" + script_mark + "\"></script><style nonce=\"" + style_mark +
                                 "\"></style><style nonce=\"" + style_mark + "\"></style>";
    // Nonces are drawn in the order the placeholders appear: the script gets n1 and the two styles
    // get n2 and n3. Each placeholder gets its own nonce, even within one kind.
    auto response = answer_local_request(store, "default-src 'self'; script-src 'self'; style-src 'self'", "/",
                                         counting_nonces());
    ASSERT_TRUE(response) << response.error();
    EXPECT_EQ(text_of(response->body),
              "<script nonce=\"n1\"></script><style nonce=\"n2\"></style><style nonce=\"n3\"></style>");
    // Each nonce is appended after the directive's own sources, as 'nonce-<value>'.
    EXPECT_EQ(response->content_security_policy,
              "default-src 'self'; script-src 'self' 'nonce-n1'; style-src 'self' 'nonce-n2' 'nonce-n3'");
    EXPECT_EQ(response->mime_type, "text/html");
}

TEST_F(LocalAnswer, AddsThePagesDigestsToTheirDirectivesKeepingDirectiveOrder) {
    store.pages["/index.html"] = "<p>page</p>";
    store.global = {{config::ContentDigest::Kind::Script, "'sha256-global'"}};
    store.digests["/index.html"] = {{config::ContentDigest::Kind::Style, "'sha256-style'"},
                                    {config::ContentDigest::Kind::Script, "'sha256-script'"}};
    // Digests stored for another page must not appear in this answer.
    store.digests["/other.html"] = {{config::ContentDigest::Kind::Script, "'sha256-other'"}};
    auto response = answer_local_request(store, "style-src 'self'; img-src data:; script-src 'self'", "/index.html",
                                         counting_nonces());
    ASSERT_TRUE(response) << response.error();
    // The global digest comes before the page's own. img-src has no digests and stays as it was.
    // The directives keep the policy's order even though the page lists its style digest first.
    EXPECT_EQ(response->content_security_policy,
              "style-src 'self' 'sha256-style'; img-src data:; script-src 'self' 'sha256-global' 'sha256-script'");
}

TEST_F(LocalAnswer, AMissingDirectiveStartsFromTheDefaultSources) {
    store.pages["/index.html"] = "<style nonce=\"" + style_mark + "\"></style>";
    auto response = answer_local_request(store, "default-src 'self' https://a.example", "/", counting_nonces());
    ASSERT_TRUE(response);
    // With no style-src, one is built from default-src's sources plus the nonce and placed after
    // the existing directives.
    EXPECT_EQ(response->content_security_policy,
              "default-src 'self' https://a.example; style-src 'self' https://a.example 'nonce-n1'");
}

TEST_F(LocalAnswer, OnlyHtmlPagesGetAPolicyAndNonces) {
    store.pages["/app.js"] = "const mark = '" + script_mark + "';";
    auto response = answer_local_request(store, "script-src 'self'", "/app.js", counting_nonces());
    ASSERT_TRUE(response);
    // A non-HTML answer has no policy, and its body keeps the placeholder untouched.
    EXPECT_FALSE(response->content_security_policy);
    EXPECT_EQ(text_of(response->body), store.pages["/app.js"]);
    EXPECT_EQ(response->mime_type, "text/javascript");
}

TEST_F(LocalAnswer, NoPageEvenForTheRootIndexIsAnError) {
    store.pages["/other.html"] = "x";
    // Neither "/missing" nor a root index exists, so there is no answer at all.
    EXPECT_FALSE(answer_local_request(store, "default-src 'self'", "/missing", counting_nonces()));
}

TEST_F(LocalAnswer, AFailingNonceSourceFailsTheAnswer) {
    store.pages["/index.html"] = style_mark;
    const NonceSource broken = []() -> Expected<std::string> { return make_error("no entropy"); };
    auto response = answer_local_request(store, "style-src 'self'", "/", broken);
    ASSERT_FALSE(response);
    // The nonce source's error text passes through unchanged.
    EXPECT_EQ(response.error(), "no entropy");
}

TEST(StartPage, IsServedWithAFreshStyleNonceEveryTimeAndItsScriptDigest) {
    const auto store = app::make_embedded_asset_store();
    const std::string policy = config::security_policy().contentSecurityPolicy;
    std::set<std::string> nonces;
    for (int i = 0; i < 3; ++i) {
        auto response = answer_local_request(store, policy, "/", random_nonce_source());
        ASSERT_TRUE(response) << response.error();
        const std::string page = text_of(response->body);
        EXPECT_THAT(page, Not(HasSubstr(std::string(config::kStyleNoncePlaceholder))));
        const auto directives = parse_policy(*response->content_security_policy);
        ASSERT_EQ(directives.size(), 6u);
        const auto& style = directives[2];
        ASSERT_EQ(style.name, "style-src");
        const std::string& nonce_source = style.sources.back();
        ASSERT_EQ(nonce_source.rfind("'nonce-", 0), 0u) << nonce_source;
        // Removes the seven characters of "'nonce-" and the closing quote.
        const std::string nonce = nonce_source.substr(7, nonce_source.size() - 8);
        EXPECT_EQ(nonce.size(), 32u);  // 128 bits in hex
        EXPECT_THAT(page, HasSubstr("nonce=\"" + nonce + "\""));
        // insert returns false for a nonce already seen, which catches a nonce reused across the
        // three answers.
        EXPECT_TRUE(nonces.insert(nonce).second) << "nonce repeated";
        const auto digests = store.content_digests("/index.html");
        ASSERT_EQ(digests.size(), 1u);
        // The last source of script-src is the single digest stored for "/index.html".
        EXPECT_EQ(directives[1].sources.back(), digests[0].text);
    }
}

}  // namespace
}  // namespace corvane::shell
