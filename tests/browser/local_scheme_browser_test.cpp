// The local scheme in the real web view: the start page runs under its
// policy, and an inline script the policy does not name is refused.
#include <gtest/gtest.h>

#include <map>

#include "config/identity.hpp"
#include "harness.hpp"
#include "probe_app.hpp"
#include "tools/csp_hash.hpp"

namespace corvane::shell::testing {
namespace {

// The page is loaded at the bare root. The checks read its computed style, its secure-context flag
// and the policy header from a fetch of its own address. Then the test waits for the page's
// forward, which the session cancels and records.
TEST(StartPage, RunsItsScriptByDigestAndItsStyleByNonce) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load("corvane://localhost/"));
        // A background other than the default shows that the page's own style block was applied
        // under the policy.
        EXPECT_EQ(s.call("return getComputedStyle(document.body).backgroundColor;"), "rgb(15, 23, 42)");
        // The Cache API used by the next test is only offered to secure contexts, so the local
        // scheme must count as one.
        EXPECT_EQ(s.call("return String(window.isSecureContext);"), "true");
        // The header cannot be read from the document, so the page fetches its own address. If the
        // call gives nothing, value_or turns that into an empty string, and the find checks below
        // fail with the text printed.
        const std::string policy =
            s.call("const r = await fetch(location.href); return String(r.headers.get('content-security-policy'));")
                .value_or("");
        // Under the policy rules, 'unsafe-inline' in style-src is ignored once a nonce or hash
        // sits in the same list. The style block check below relies on this.
        EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("'nonce-"), std::string::npos) << policy;
        EXPECT_NE(policy.find("'sha256-"), std::string::npos) << policy;
        // The nonce voids 'unsafe-inline': a style block without it is refused.
        EXPECT_EQ(s.call(R"(
          const style = document.createElement('style');
          style.textContent = 'body { color: rgb(1, 2, 3) }';
          document.head.appendChild(style);
          return getComputedStyle(document.body).color;)"),
                  "rgb(255, 255, 255)");
        // The forward comes after half a second. The five-second wait only needs the first
        // recorded navigation.
        EXPECT_TRUE(s.spin_until([&] { return !s.navigations_away().empty(); }, 5));
        // Exactly one navigation away, to the configured web app address. A second one, or another
        // target, fails this comparison.
        EXPECT_EQ(s.navigations_away(), std::vector<std::string>{config::web_app_address()});
        // Ends the loop that run_app started. Without it the scenario would run into its deadline
        // and fail.
        s.app().exit(0);
    });
}

// Inside a mobile wrapper (a "Capacitor" global) the page clears the caches
// but stays where it is.
TEST(StartPage, ClearsCachesButStaysWhenCapacitorIsPresent) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        // Injected at document start in the top frame, so window.Capacitor already exists when the
        // page's own script runs.
        WebKitUserScript* wrapper = webkit_user_script_new(
            "window.Capacitor = {};", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            nullptr, nullptr);
        webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(s.view()), wrapper);
        webkit_user_script_unref(wrapper);

        ASSERT_TRUE(s.load("corvane://localhost/"));
        // The first load creates a cache so that the second load has something to clear. ASSERT
        // stops the scenario if the cache cannot be made.
        ASSERT_EQ(s.call("await caches.open('stale'); return String((await caches.keys()).length);"), "1");
        // Loading again runs the page's start-up code with the cache in place and Capacitor
        // defined.
        ASSERT_TRUE(s.load("corvane://localhost/"));
        // Well past the half second after which the page would have forwarded.
        EXPECT_EQ(s.call("await new Promise(r => setTimeout(r, 1500)); return String((await caches.keys()).length);"),
                  "0");
        // The streamed message is only evaluated when the expectation fails, so front() is only
        // reached when the list is not empty.
        EXPECT_TRUE(s.navigations_away().empty()) << s.navigations_away().front();
        EXPECT_EQ(s.call("return location.href;"), "corvane://localhost/");
        s.app().exit(0);
    });
}

// Pages as plain text with their script digests, for pages the real start
// page cannot show.
class TestStore final : public config::AssetStore {
public:
    // A page's raw HTML, the digest strings given to add, and the Script records built from them
    // for content_digests.
    struct Page {
        std::string html;
        std::vector<std::string> digests;
        std::vector<config::ContentDigest> records;
    };
    // std::less<> lets find take the string_view that load and content_digests receive, without
    // building a std::string.
    std::map<std::string, Page, std::less<>> pages;

    // Each digest string becomes a Script-kind record, which content_digests later hands out for
    // this path.
    void add(const std::string& path, std::string html, std::vector<std::string> digests) {
        auto& page = pages[path];
        page.html = std::move(html);
        page.digests = std::move(digests);
        for (const auto& digest : page.digests) page.records.push_back({config::ContentDigest::Kind::Script, digest});
    }
    void prepare() override {}
    // Copies the page text out as bytes. A path that was never added gives nullopt.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override {
        auto it = pages.find(path);
        if (it == pages.end()) return std::nullopt;
        return std::vector<std::uint8_t>(it->second.html.begin(), it->second.html.end());
    }
    std::span<const config::StoredPage> entries() const override { return {}; }
    // Gives this page's Script records as the second member and leaves the first empty. An unknown
    // path gives both empty.
    config::DigestLists content_digests(std::string_view path) const override {
        auto it = pages.find(path);
        if (it == pages.end()) return {};
        return {{}, it->second.records};
    }
};

using tools::sha256_hash_source;

TEST(LocalScheme, RefusesAnInlineScriptWhoseTextNoLongerMatchesItsDigest) {
    const std::string script = "document.title = 'script ran';";
    auto store = std::make_unique<TestStore>();
    // The digest covers the script text exactly as it stands between the tags, so a single added
    // space already changes it.
    store->add("/index.html", "<title>untouched</title><script>" + script + "</script>", {sha256_hash_source(script)});
    store->add("/altered.html", "<title>untouched</title><script>" + script + " </script>", {sha256_hash_source(script)});
    store->add("/extra.html",
               "<title>untouched</title><script>" + script + "</script><script>document.title += ' twice';</script>",
               {sha256_hash_source(script)});
    auto context = test_context();
    context.assets = std::move(store);
    Probe probe;
    run_app(probe_builder(probe), std::move(context), [&](Session& s) {
        struct Case {
            std::string path;
            std::string title;
        };
        // Only matching text runs. extra.html ends as "script ran" without " twice", so its
        // second, unlisted script was refused while the first one ran.
        const Case cases[] = {
            {"/index.html", "script ran"},
            {"/altered.html", "untouched"},
            {"/extra.html", "script ran"},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(s.load("corvane://localhost" + c.path)) << c.path;
            EXPECT_EQ(s.call("return document.title;"), c.title) << c.path;
        }
        s.app().exit(0);
    });
}

TEST(LocalScheme, AnswersAnErrorWhenNoPageIsFound) {
    auto store = std::make_unique<TestStore>();
    store->add("/only.html", "<title>only</title>", {});
    auto context = test_context();
    context.assets = std::move(store);
    Probe probe;
    run_app(probe_builder(probe), std::move(context), [&](Session& s) {
        bool failed = false;
        // The unary + turns the captureless lambda into a plain function pointer that G_CALLBACK
        // can cast.
        g_signal_connect(s.view(), "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                                                 gpointer flag) -> gboolean {
                             *static_cast<bool*>(flag) = true;
                             return TRUE;  // no error page, which would load over the next page
                         }),
                         &failed);
        // load must still return true, because a failed load also finishes. The failure shows only
        // through the flag.
        ASSERT_TRUE(s.load("corvane://localhost/missing"));
        EXPECT_TRUE(failed);
        // The path has no extension, yet the test expects the title of /only.html.
        ASSERT_TRUE(s.load("corvane://localhost/only"));
        EXPECT_EQ(s.call("return document.title;"), "only");
        s.app().exit(0);
    });
}

// The pages are only read: GET and HEAD get the page with its type in the
// headers (HEAD without the body), every other method an error status.
TEST(LocalScheme, AnswersGetAndHeadWithTheTypeAndRefusesOtherMethods) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Every method fetches the page itself. POST, PUT and PATCH carry a small body. Each line
        // records the status, the content type and whether any body came back.
        const auto answers = s.call(R"(
          const seen = [];
          for (const method of ['GET', 'HEAD', 'POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
            const init = {method};
            if (method === 'POST' || method === 'PUT' || method === 'PATCH') init.body = 'x';
            const r = await fetch(location.href, init);
            const body = await r.text();
            seen.push(method + ' ' + r.status + ' ' + r.headers.get('content-type') + ' ' + (body.length > 0));
          }
          return seen.join('\n');)");
        EXPECT_EQ(answers,
                  "GET 200 text/html true\n"
                  "HEAD 200 text/html false\n"
                  "POST 405 text/plain false\n"
                  "PUT 405 text/plain false\n"
                  "DELETE 405 text/plain false\n"
                  "OPTIONS 405 text/plain false\n"
                  "PATCH 405 text/plain false");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
