// The page bridge with the real web view: answers, refusals, dropped
// requests, and what pages and frames can see of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "url/glob_pattern.hpp"
#include "url/url_pattern.hpp"
#include "loopback_server.hpp"
#include "probe_app.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::HasSubstr;
using Pages = std::map<std::string, std::string>;

// Prefixed to a page body, it defines `settle`, which turns a promise into "resolved:<JSON>" or
// "rejected:<error>" within 3 seconds.
const std::string& kInvoke = kSettleScript;

// `args_js` is pasted into the page as JavaScript, not JSON, and `cmd` lands between single quotes
// as it is.
std::string invoke(const std::string& cmd, const std::string& args_js = "{}") { return invoke_script(cmd, args_js); }

// The test context with plugin:probe|ping granted to one loopback address,
// in window "main": an admitted page that the tests can serve themselves.
config::AppContext context_admitting(const std::string& address) {
    config::AppContext context = test_context();
    config::CommandGrant grant;
    // The compile results are dereferenced unchecked, so the address must compile both as a glob
    // and as a grant pattern.
    grant.window_patterns = {*url::GlobPattern::compile("main")};
    grant.context = config::RemoteContext{
        address, std::make_shared<const url::UrlPattern>(*url::UrlPattern::compile_for_grant(address))};
    // Sets this one grant as the only grant for the ping command, so pages at any other address
    // are refused it.
    context.access.allowed_commands["plugin:probe|ping"] = {grant};
    return context;
}

// Waits for the main view's next load to finish, whoever started it.
bool next_load_finished(Session& s, double seconds) {
    bool finished = false;
    // Unlike Session::load, this starts no load itself; it catches a load begun by the page, such
    // as a redirect. The handler is disconnected whatever the outcome, because it writes to the
    // stack flag.
    const gulong handler = g_signal_connect(
        s.view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
            if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
        }),
        &finished);
    const bool ok = s.spin_until([&] { return finished; }, seconds);
    g_signal_handler_disconnect(s.view(), handler);
    return ok;
}

TEST(Bridge, AnswersAnAppCommandFromTheLocalPageAsData) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Text that would break out of a script if it were ever pasted into one.
        const auto result = s.call(invoke("test_echo", R"({n: 5, text: "a'b\"c</script>\\u2028${x}"})"));
        EXPECT_EQ(result, R"(resolved:{"n":5,"text":"a'b\"c</script>\\u2028${x}"})");
        EXPECT_EQ(probe.echo_calls, 1);
        // The handler is told which web view sent the request.
        EXPECT_EQ(probe.last_webview_label, "main");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

TEST(Bridge, AnswersAnAppCommandFromALoopbackPageAndRefusesItAPluginCommand) {
    Probe probe;
    LoopbackServer server(Pages{{"/page", "<!DOCTYPE html><title>remote</title>"}});
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(server.address("/page")));
        EXPECT_EQ(s.call(invoke("test_echo", "{a: [1, 2]}")), R"(resolved:{"a":[1,2]})");
        // From this page the app's own command answers, but both plugin commands are refused by
        // the access list.
        EXPECT_EQ(s.call(invoke("plugin:window|title")), "rejected:Command plugin:window|title not allowed by ACL");
        EXPECT_EQ(s.call(invoke("plugin:probe|ping")), "rejected:Command plugin:probe|ping not allowed by ACL");
        // An unknown name is reported as not found, which is distinct from an access refusal.
        EXPECT_EQ(s.call(invoke("no_such_command")), "rejected:Command no_such_command not found");
        s.app().exit(0);
    });
}

TEST(Bridge, DropsRequestsWithoutTheKeyWithALineAndNoAnswer) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ::testing::internal::CaptureStderr();
        // Neither forged request may settle the held one, nor get an answer.
        const auto result = s.call(kInvoke + R"(
          const held = window.__corvane.invoke('test_hold');
          const handler = window.webkit.messageHandlers.corvane;
          const header = (fields) => JSON.stringify(Object.assign({doc: location.href}, fields)) + '\n{}';
          const forged = [handler.postMessage(header({key: 'ab'.repeat(32), cmd: 'no_such_command'})),
                          handler.postMessage(header({cmd: 'test_echo'}))];
          const later = await settle(window.__corvane.invoke('test_echo', {after: true}));
          const state = await Promise.race([held.then(() => 'settled', () => 'settled'),
                                            new Promise((r) => setTimeout(() => r('pending'), 50))]);
          const replies = await Promise.all(forged.map((p) => p.then((v) => String(v), (e) => 'error ' + e)));
          return [later, state, replies.join()].join(' ');
        )");
        // Capture began before the script ran, so the log includes the lines written for both
        // forged messages.
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The three parts show the following. The keyed echo sent after the forgeries still
        // resolves. The held request is still pending after 50 ms, so neither forgery settled it.
        // Both postMessage promises resolve to undefined, so no answer text came back. One forgery
        // carries a key-shaped value of 64 hex digits and the other carries no key.
        EXPECT_EQ(result, R"(resolved:{"after":true} pending undefined,undefined)");
        EXPECT_EQ(probe.echo_calls, 1);  // only the keyed request reached the handler
        // Searching again from one past each hit counts every occurrence; each forged message
        // should log exactly one line.
        std::size_t dropped = 0;
        for (auto at = log.find("page request dropped"); at != std::string::npos;
             at = log.find("page request dropped", at + 1))
            ++dropped;
        EXPECT_EQ(dropped, 2u) << log;
        s.app().exit(0);
    });
}

TEST(Bridge, KeepsItsKeyFromAPageThatTamperedWithBuiltIns) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        const auto result = s.call(kInvoke + R"(
          const seen = [];
          const stringify = JSON.stringify;
          const apply = Reflect.apply;
          const keyLike = /[0-9a-f]{64}/;
          const leaks = (v) => keyLike.test(typeof v === 'string' ? v : stringify(v));
          const handler = window.webkit.messageHandlers.corvane;
          handler.postMessage = (m) => seen.push(String(m));
          Object.prototype.toJSON = function () { seen.push(stringify(Object.assign(Object.create(null), this))); return this; };
          JSON.stringify = (v) => { seen.push(v); return '{}'; };
          Reflect.apply = (f, t, a) => { seen.push(a); };
          Object.defineProperty(Object.prototype, 'key', {set(v) { seen.push(v); }, configurable: true});
          const request = window.__corvane.invoke('test_echo', {x: 1});
          // Posted by now; put the built-ins back so that the test can report.
          delete Object.prototype.toJSON;
          delete Object.prototype.key;
          JSON.stringify = stringify;
          Reflect.apply = apply;
          const answer = await settle(request);
          const visible = [document.documentElement.outerHTML, Object.getOwnPropertyNames(window).join(),
                           String(window.__corvane.invoke)].join();
          let replaced = 'kept';
          try { window.__corvane = null; window.__corvane.invoke = null; } catch (e) { replaced = 'threw'; }
          return [answer, keyLike.test(visible), seen.some(leaks),
                  typeof window.__corvane.invoke].join(' ');
        )");
        // The four parts show the following. The echo is answered although the page replaced
        // postMessage and the built-ins. No 64-hex-digit text appears in the markup, in the
        // window's own property names or in invoke's source. Nothing the traps recorded looks like
        // the key. invoke is still a function after the page tried to overwrite it.
        EXPECT_EQ(result, R"(resolved:{"x":1} false false function)");
        s.app().exit(0);
    });
}

TEST(Bridge, IsAbsentFromACrossOriginFrame) {
    Probe probe;
    // The frame comes from a second server, so its origin differs from the outer page's.
    LoopbackServer inner(Pages{{"/inner", "<script>parent.postMessage(typeof window.__corvane + ' ' + "
                                      "typeof window.__corvane_events, '*');</script>"}});
    LoopbackServer outer(Pages{{"/outer", "<script>window.report = new Promise((r) => "
                                     "addEventListener('message', (e) => r(e.data)));</script>"
                                     "<iframe src='" + inner.address("/inner") + "'></iframe>"}});
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(outer.address("/outer")));
        // The top page sees the bridge as an object; the frame reports both globals as undefined.
        EXPECT_EQ(s.call("return typeof window.__corvane + ' ' + (await window.report);"),
                  "object undefined undefined");
        s.app().exit(0);
    });
}

TEST(Bridge, JudgesARequestByTheDocumentThatSentItWhileARedirectIsUnderWay) {
    Probe probe;
    // The old page fires a granted command every few milliseconds into its
    // own storage, then leaves through a redirect for the admitted page,
    // which takes its time to answer: for that whole while the web view's
    // address names the admitted page, but the live document is the old one.
    const std::string old_page = R"(<!DOCTYPE html><script>
      localStorage.setItem('seen', '[]');
      window.fire = () => {
        setInterval(() => {
          window.__corvane.invoke('plugin:probe|ping').then((v) => 'resolved:' + JSON.stringify(v), (e) => 'rejected:' + e)
            .then((text) => {
              const seen = JSON.parse(localStorage.getItem('seen'));
              seen.push(text);
              localStorage.setItem('seen', JSON.stringify(seen));
            });
        }, 3);
        setTimeout(() => { location.href = '/redirect'; }, 60);
      };
    </script>)";
    // The /redirect reply has no body and names /admitted. The 1500 on /admitted is the slow
    // answer that keeps the old document live.
    LoopbackServer server(std::map<std::string, LoopbackServer::Reply>{
        {"/old", {old_page, "", 0}},
        {"/redirect", {"", "/admitted", 0}},
        {"/admitted", {"<!DOCTYPE html><title>admitted</title>", "", 1500}},
    });
    // Only the /admitted address holds the ping grant, so every ping from /old must be refused.
    run_app(probe_builder(probe), context_admitting(server.address("/admitted")), [&](Session& s) {
        ASSERT_TRUE(s.load(server.address("/old")));
        ASSERT_EQ(s.call("window.fire(); return 'firing';"), "firing");
        // 15 s comfortably covers the redirect plus the 1.5 s slow answer.
        ASSERT_TRUE(next_load_finished(s, 15));
        ASSERT_EQ(webkit_web_view_get_uri(s.view()), server.address("/admitted"));
        EXPECT_EQ(probe.ping_calls, 0) << "a request of the old page was admitted";

        // Both pages come from the same server and so share an origin, which lets the admitted
        // page read what the old page stored.
        const auto seen = s.call(R"(
          const seen = JSON.parse(localStorage.getItem('seen'));
          const refused = seen.filter((t) => t === 'rejected:Command plugin:probe|ping not allowed by ACL').length;
          return [refused > 0, seen.length - refused].join(' ');
        )");
        // For example, if the old page got 20 answers and all 20 were refusals, this gives "true
        // 0"; a single granted answer would make the second number nonzero.
        EXPECT_EQ(seen, "true 0") << "every answer the old page got must be its refusal";

        // The admitted page itself is granted the command.
        EXPECT_EQ(s.call(invoke("plugin:probe|ping")), R"(resolved:"pong")");
        // Only the admitted page's own call reached the handler.
        EXPECT_EQ(probe.ping_calls, 1);
        s.app().exit(0);
    });
}

TEST(Bridge, AnswersEveryKeyedRequestOnceWhateverIsWrongWithIt) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        const auto result = s.call(kInvoke + R"(
          let deep = [];
          for (let i = 0; i < 10000; ++i) deep = [deep];
          const calls = [
            window.__corvane.invoke('test_echo', {text: 'a\ud800b'}),
            window.__corvane.invoke('test_echo', deep),
            window.__corvane.invoke('test_echo', () => 1),
            window.__corvane.invoke('no_such\udc00command'),
            window.__corvane.invoke(5),
            window.__corvane.invoke('test_echo', {text: '\ud83d\ude00'}),
          ];
          // Each answer cut short: an echo of the deep arguments would fill the report.
          return (await Promise.all(calls.map(settle))).map((t) => t.slice(0, 120)).join('\n');
        )");
        // call returns nothing when the script failed, so this must hold before the result is
        // dereferenced.
        ASSERT_TRUE(result);
        // Arguments that cannot travel as JSON are refused under the command's name rather than
        // silently dropped.
        EXPECT_THAT(*result, HasSubstr("rejected:invalid arguments for command `test_echo`: not valid JSON"));
        // The argument array is 10000 levels deep, far past the limit of 128.
        EXPECT_THAT(*result, HasSubstr("rejected:invalid arguments for command `test_echo`: nested deeper than 128 levels"));
        EXPECT_THAT(*result, HasSubstr("rejected:Command no_such\xEF\xBF\xBD" "command not found"));
        // A non-string name is refused in the page itself, as a TypeError.
        EXPECT_THAT(*result, HasSubstr("rejected:TypeError: the command name must be a string"));
        // The surrogate pair for U+1F600 arrives whole, as its four UTF-8 bytes.
        EXPECT_THAT(*result, HasSubstr("resolved:{\"text\":\"\xF0\x9F\x98\x80\"}"));
        // Every request got an answer before settle's 3-second timer ran out.
        EXPECT_THAT(*result, ::testing::Not(HasSubstr("no answer in time")));
        // Six answers joined by '\n' contain five newlines, hence the added one.
        std::size_t answers = std::count(result->begin(), result->end(), '\n') + 1;
        EXPECT_EQ(answers, 6u) << *result;
        s.app().exit(0);
    });
}

TEST(Bridge, AnswersLaterThroughTheRequestsOwnReplyAndNeverAReplacedDocument) {
    Probe probe;
    LoopbackServer server(Pages{{"/next", "<!DOCTYPE html><title>next</title>"}});
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Answered after the page asked, and after other requests came and went.
        ASSERT_EQ(s.call("window.held = window.__corvane.invoke('test_hold', {}); return 'held';"), "held");
        // Waits until the probe holds the responder of the held request.
        ASSERT_TRUE(s.spin_until([&] { return probe.held.has_value(); }, 5));
        // Another request is answered while the first one is still held.
        EXPECT_EQ(s.call(invoke("test_echo", "{n: 1}")), R"(resolved:{"n":1})");
        probe.held->resolve(Json{{"late", true}});
        // Emptying the optional lets the second has_value wait detect a new hold rather than the
        // old one.
        probe.held.reset();
        EXPECT_EQ(s.call(kInvoke + "return await settle(window.held);"), R"(resolved:{"late":true})");

        // Held again, then the document goes: the answer has no page to go
        // to, and answering it must harm neither the shell nor the next page.
        ASSERT_EQ(s.call("window.__corvane.invoke('test_hold', {}); return 'held';"), "held");
        ASSERT_TRUE(s.spin_until([&] { return probe.held.has_value(); }, 5));
        // Loading a new page replaces the document that made the held request.
        ASSERT_TRUE(s.load(server.address("/next")));
        // This answer has no document to go to.
        probe.held->resolve(Json{{"late", true}});
        probe.held.reset();
        // A fresh request on the new page still gets its own answer.
        EXPECT_EQ(s.call(invoke("test_echo", "{n: 2}")), R"(resolved:{"n":2})");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
