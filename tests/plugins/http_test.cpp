// The HTTP plugin: data: addresses, the scope, the cookie file, and the whole
// fetch, send, read and cancel path over the real transport against a libsoup
// server on loopback.
#include "shell/plugins/http/http_plugin.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/plugins/http/cookie_file.hpp"
#include "shell/plugins/http/data_url.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/group_call.hpp"

namespace corvane::shell::plugins {
namespace {

namespace fs = std::filesystem;

// Copies each byte into one char of the string, so response bodies can be compared as text; an
// empty vector gives an empty string.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Streams the whole file through its buffer into one string; the tests use it to read the cookie
// store and the set-aside copy of a damaged store.
std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test gets its own new folder under the system temporary directory, and the folder is
// removed with everything in it when the object goes out of scope, so cookie files and caches from
// one test never reach another.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern lives in a
        // mutable string and is passed through data().
        std::string pattern = (fs::temp_directory_path() / "http-plugin-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

// Each case is parsed as an address, processed, and checked for MIME type and body; the second
// loop checks three inputs that must fail with a message containing "malformed data: address".
TEST(DataUrl, IsProcessedAsTheFetchStandardSays) {
    struct Case {
        std::string address, mime, body;
    };
    // The cases cover percent-decoding with the default type, base64 with padding, without padding
    // and with white space inside, lower-casing of type and parameter names with quotes removed, a
    // space before the comma after base64, a type given only by its charset, an unparsable type
    // falling back to the default, and a fragment dropped while a bad escape stays as written.
    const Case cases[] = {
        {"data:,Hello%2C%20World%21", "text/plain;charset=US-ASCII", "Hello, World!"},
        {"data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==", "text/plain", "Hello, World!"},
        {"data:text/plain;base64,SGVs bG8s%20IFdv\tcmxkIQ", "text/plain", "Hello, World!"},  // white space, no padding
        {"data:TEXT/HTML;Charset=\"utf-8\",<b>x</b>", "text/html;charset=utf-8", "<b>x</b>"},
        {"data:application/json;x=1;base64 ,eyJhIjoxfQ==", "application/json;x=1", "{\"a\":1}"},
        {"data:;charset=utf-8,%E2%82%AC", "text/plain;charset=utf-8", "\xE2\x82\xAC"},
        {"data:nonsense,x", "text/plain;charset=US-ASCII", "x"},
        {"data:text/plain,a%zzb#frag", "text/plain", "a%zzb"},
    };
    for (const auto& c : cases) {
        // ASSERT ends the test on an unparsable address, because the next line dereferences the
        // parse result.
        auto address = url::parse_url(c.address);
        ASSERT_TRUE(address) << c.address;
        auto body = process_data_url(*address);
        ASSERT_TRUE(body) << c.address << ": " << body.error();
        EXPECT_EQ(body->mime_type, c.mime) << c.address;
        EXPECT_EQ(text_of(body->bytes), c.body) << c.address;
    }
    // The first input has no comma, the second has a character outside the base64 alphabet, and
    // the third has five base64 characters, a length that no padding can complete.
    for (const char* malformed : {"data:text/plain", "data:;base64,SGVsbG8*", "data:;base64,SGVsb"}) {
        auto body = process_data_url(*url::parse_url(malformed));
        EXPECT_FALSE(body) << malformed;
        // The guard keeps error() from being read if processing unexpectedly succeeded.
        if (!body) {
            EXPECT_NE(body.error().find("malformed data: address"), std::string::npos) << body.error();
        }
    }
}

// A default scope admits nothing. A scope built from patterns admits an address only if it matches
// an allowed pattern and no denied one, and it compares hosts as written, so localhost is not
// treated as 127.0.0.1. from_patterns fails on a pattern that does not parse.
TEST(HttpScope, AdmitsOnlyWhatIsAllowedAndNotDenied) {
    const auto address = [](const char* text) { return *url::parse_url(text); };
    EXPECT_FALSE(HttpScope().admits(address("https://corvane.com/pos/")));
    auto scope = HttpScope::from_patterns({"http://127.0.0.1:*/*"}, {"http://127.0.0.1:*/private/*"});
    ASSERT_TRUE(scope) << scope.error();
    EXPECT_TRUE(scope->admits(address("http://127.0.0.1:8080/api")));
    EXPECT_FALSE(scope->admits(address("http://127.0.0.1:8080/private/x")));
    EXPECT_FALSE(scope->admits(address("http://localhost:8080/api")));
    EXPECT_FALSE(HttpScope::from_patterns({"http://[::1"}));
}

// Only the file path is given; prepare_cookie_file must create the missing nested folders and
// leave an empty regular file there.
TEST(CookieFile, AFirstStartCreatesTheFolderAndAnEmptyFile) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "cache/com.corvane.pos/.cookies";
    ASSERT_TRUE(prepare_cookie_file(file.string()));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

// The stored text has one valid tab-separated cookie line and one line that is not a cookie, so
// check_cookie_text rejects it. prepare_cookie_file then leaves the original text in a sibling
// named .cookies.damaged and an empty .cookies.
TEST(CookieFile, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / ".cookies";
    const std::string damaged = "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tabc\nthis is not a cookie\n";
    std::ofstream(file) << damaged;
    EXPECT_FALSE(check_cookie_text(damaged));
    ASSERT_TRUE(prepare_cookie_file(file.string()));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(read_file(folder.path() / ".cookies.damaged"), damaged);

    // A header comment, a blank line and a cookie line carrying the #HttpOnly_ prefix all pass the
    // check.
    const std::string good = "# Netscape HTTP Cookie File\n\n#HttpOnly_.example.com\tTRUE\t/\tTRUE\t0\tid\t1\n";
    EXPECT_TRUE(check_cookie_text(good));
}

// A libsoup server on 127.0.0.1 on this thread's main loop: /hello answers
// with a cookie, /echo repeats the method, a header and the body, /slow
// answers after the test lets it.
class LoopbackHttp {
public:
    // Port 0 lets the system choose a free port, which is read back from the server's first URI
    // and kept for address(). Registering the handler with a null path sends every request to
    // on_request.
    LoopbackHttp() : server_(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
        GError* error = nullptr;
        EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
        GSList* uris = soup_server_get_uris(server_);
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        // The caller owns both the list and each URI in it, so both are released here.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~LoopbackHttp() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The /slow handler increments this count, so the cancel test can wait until its request has
    // reached the server.
    int slow_requests = 0;

private:
    // Runs on the main loop for each request, with data being the LoopbackHttp passed at
    // registration. /hello gets status 200, /echo gets 201, /slow gets no status because it is
    // paused, and any other path gets 404 with no body.
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<LoopbackHttp*>(data);
        const std::string where = path;
        SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
        if (where == "/hello") {
            // Max-Age makes this a persistent cookie, which is the kind the loopback test expects
            // to find in the plugin's cookie file.
            soup_message_headers_append(out, "Set-Cookie", "till=42; Path=/; Max-Age=3600");
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, "hello", 5);
            soup_server_message_set_status(message, 200, nullptr);
        } else if (where == "/echo") {
            SoupMessageBody* body = soup_server_message_get_request_body(message);
            const char* header = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "X-Till");
            // For a POST with X-Till 7 and body total=12.50 this yields "POST 7 total=12.50". A
            // missing header becomes "-". The body is built from its pointer and length, and a
            // null pointer counts as empty.
            const std::string echoed = std::string(soup_server_message_get_method(message)) + " " + (header ? header : "-") +
                                       " " + std::string(body->data ? body->data : "", body->length);
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, echoed.data(), echoed.size());
            soup_server_message_set_status(message, 201, nullptr);
        } else if (where == "/slow") {
            ++self->slow_requests;
            soup_server_message_pause(message);  // never answered: the test cancels it
        } else {
            soup_server_message_set_status(message, 404, nullptr);
        }
    }

    SoupServer* server_;
    int port_ = 0;
};

class HttpPluginTest : public ::testing::Test {
protected:
    // The constructor body runs after all members exist, so the temporary cache folder is already
    // there when its path is exported. setenv overwrites any inherited XDG_CACHE_HOME, which puts
    // the plugin's cookie file under that folder, inside a folder named after the bundle
    // identifier.
    HttpPluginTest() {
        ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
        app.app_context.config.bundleIdentifier = "com.corvane.pos";
    }

    // Replaces any earlier plugin with one whose scope has only allowed patterns, then runs setup
    // against the fake app; call and send need this to have happened first.
    HttpPlugin& plugin_for(const std::vector<std::string>& allowed) {
        auto scope = HttpScope::from_patterns(allowed);
        EXPECT_TRUE(scope) << scope.error();
        plugin = std::make_unique<HttpPlugin>(std::move(*scope));
        EXPECT_TRUE(plugin->setup(app));
        return *plugin;
    }

    testing::Outcome call(std::string_view command, Json args) { return testing::call_group(*plugin, app, command, std::move(args)); }

    // Sends and spins the main loop until the answer comes.
    testing::Outcome send(const Json& rid) {
        // fetch_send answers later, from the main loop, so the request is built by hand with a
        // responder that stores the answer. known records whether the command name was recognised.
        // If no answer arrives within 5000 loop iterations, the outcome comes back without one.
        testing::Outcome outcome;
        Request request;
        request.command = "plugin:http|fetch_send";
        request.payload = Json{{"rid", rid}};
        request.webview_label = request.window_label = "main";
        request.responder = Responder([&](Answer a) { outcome.answer = a; });
        outcome.known = plugin->commands().run("fetch_send", request, app);
        // With may_block set to TRUE, each iteration waits until some source is ready, so the loop
        // advances by events rather than by spinning.
        for (int i = 0; i < 5000 && !outcome.answer; ++i) g_main_context_iteration(nullptr, TRUE);
        return outcome;
    }

    TemporaryFolder cache;
    testing::FakeApp app;
    std::unique_ptr<HttpPlugin> plugin;
};

// With no patterns, both a public https address and a loopback one are refused as forbidden. The
// header checks use data: addresses, which work without a scope, so their failure can only come
// from the header name containing a space or the value containing CR LF.
TEST_F(HttpPluginTest, WithTheShippedEmptyScopeNothingReachesTheNetwork) {
    plugin_for({});
    // Each literal is copied into a std::string so that it can be concatenated into the expected
    // message.
    for (const std::string address : {"https://corvane.com/pos/api", "http://127.0.0.1:1/"}) {
        const auto refused = call("fetch", {{"url", address}});
        EXPECT_EQ(refused.error(), "url not allowed on the configured scope: " + address);
        EXPECT_EQ(refused.answer->kind, ErrorKind::forbidden);
    }
    EXPECT_EQ(call("fetch", {{"url", "ftp://example.com/x"}}).error(), "scheme ftp is not supported");
    EXPECT_NE(call("fetch", {{"url", "not an address"}}).error().find("invalid argument `url`"), std::string::npos);
    EXPECT_NE(call("fetch", {{"url", "data:,x"}, {"headers", {{"Bad Name", "v"}}}}).error().find("not a header name"),
              std::string::npos);
    EXPECT_NE(call("fetch", {{"url", "data:,x"}, {"headers", {{"X-A", "v\r\nInjected: 1"}}}}).error().find("line break"),
              std::string::npos);
}

// The data: body is served without any network: fetch returns a rid, send answers status 200 with
// only a content-type header, and the body is read from the rid in that answer.
TEST_F(HttpPluginTest, ADataAddressIsAnsweredByThePluginItself) {
    plugin_for({});
    const auto rid = call("fetch", {{"url", "data:text/plain;base64,UGFpZCAxMi41MA=="}});
    ASSERT_TRUE(rid.ok()) << rid.error();
    const auto sent = send(rid.value());
    ASSERT_TRUE(sent.ok()) << sent.error();
    EXPECT_EQ(sent.value()["status"], 200);
    EXPECT_EQ(sent.value()["headers"], Json::parse(R"([["content-type","text/plain"]])"));
    const auto body = call("fetch_read_body", {{"rid", sent.value()["rid"]}});
    ASSERT_TRUE(body.ok()) << body.error();
    EXPECT_EQ(text_of(body.value().get<std::vector<std::uint8_t>>()), "Paid 12.50");
    // A second send of the same request rid is refused.
    EXPECT_EQ(send(rid.value()).error(), "the request was sent already");
    // After fetch_cancel_body, the body rid no longer reads.
    EXPECT_TRUE(call("fetch_cancel_body", {{"rid", sent.value()["rid"]}}).ok());
    EXPECT_FALSE(call("fetch_read_body", {{"rid", sent.value()["rid"]}}).ok());
    // A malformed data: address is refused at fetch time, before any send.
    EXPECT_NE(call("fetch", {{"url", "data:text/plain"}}).error().find("malformed data: address"), std::string::npos);
}

TEST_F(HttpPluginTest, AScopedLoopbackAddressIsFetchedSentReadAndItsCookieKept) {
    LoopbackHttp server;
    plugin_for({"http://127.0.0.1:*/*"});

    const auto hello = call("fetch", {{"url", server.address("/hello")}});
    ASSERT_TRUE(hello.ok()) << hello.error();
    const auto answer = send(hello.value());
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["status"], 200);
    EXPECT_EQ(answer.value()["statusText"], "OK");
    EXPECT_EQ(answer.value()["url"], server.address("/hello"));
    EXPECT_EQ(text_of(call("fetch_read_body", {{"rid", answer.value()["rid"]}}).value().get<std::vector<std::uint8_t>>()),
              "hello");
    // The file is read straight after the first exchange, so the plugin has written the cookie by
    // then, in the Netscape tab format where name and value are adjacent fields.
    const std::string cookies = read_file(cache.path() / "com.corvane.pos/.cookies");
    EXPECT_NE(cookies.find("\ttill\t42"), std::string::npos) << cookies;

    // The lower-case method arrives at the server as POST, and the custom header and string body
    // are passed through unchanged, as the echoed text shows.
    const auto echo = call("fetch", {{"url", server.address("/echo")}, {"method", "post"}, {"headers", {{"X-Till", "7"}}},
                                     {"body", "total=12.50"}});
    const auto echoed = send(echo.value());
    ASSERT_TRUE(echoed.ok()) << echoed.error();
    EXPECT_EQ(echoed.value()["status"], 201);
    EXPECT_EQ(text_of(call("fetch_read_body", {{"rid", echoed.value()["rid"]}}).value().get<std::vector<std::uint8_t>>()),
              "POST 7 total=12.50");
}

// fetch_send is driven by hand instead of through send(), so the test can wait for the server to
// see the request while the send is still unanswered. fetch_cancel on the request rid must then
// make that pending send answer with "request cancelled".
TEST_F(HttpPluginTest, CancellingARequestInFlightAnswersItsSendWithTheCancellation) {
    LoopbackHttp server;
    plugin_for({"http://127.0.0.1:*/*"});
    const auto slow = call("fetch", {{"url", server.address("/slow")}});
    ASSERT_TRUE(slow.ok());
    testing::Outcome outcome;
    Request request;
    request.command = "plugin:http|fetch_send";
    request.payload = Json{{"rid", slow.value()}};
    request.webview_label = request.window_label = "main";
    request.responder = Responder([&](Answer a) { outcome.answer = a; });
    plugin->commands().run("fetch_send", request, app);
    // The wait is on the server's counter rather than on the answer, because the answer only comes
    // after the cancel.
    for (int i = 0; i < 5000 && server.slow_requests == 0; ++i) g_main_context_iteration(nullptr, TRUE);
    ASSERT_EQ(server.slow_requests, 1);
    EXPECT_FALSE(outcome.answer);
    EXPECT_TRUE(call("fetch_cancel", {{"rid", slow.value()}}).ok());
    for (int i = 0; i < 5000 && !outcome.answer; ++i) g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.error(), "request cancelled");
}

}  // namespace
}  // namespace corvane::shell::plugins
