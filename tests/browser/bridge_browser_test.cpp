// The page bridge with the real web view: answers, refusals, dropped
// requests, and what pages and frames can see of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "loopback_server.hpp"
#include "probe_app.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::HasSubstr;
using Pages = std::map<std::string, std::string>;

const std::string& kInvoke = kSettleScript;

std::string invoke(const std::string& cmd, const std::string& args_js = "{}") { return invoke_script(cmd, args_js); }

TEST(Bridge, AnswersAnAppCommandFromTheLocalPageAsData) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load("corvane://localhost/index.html"));
        // Text that would break out of a script if it were ever pasted into one.
        const auto result = s.call(invoke("test_echo", R"({n: 5, text: "a'b\"c</script>\\u2028${x}"})"));
        EXPECT_EQ(result, R"(resolved:{"n":5,"text":"a'b\"c</script>\\u2028${x}"})");
        EXPECT_EQ(probe.echo_calls, 1);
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
        EXPECT_EQ(s.call(invoke("plugin:window|title")), "rejected:Command plugin:window|title not allowed by ACL");
        EXPECT_EQ(s.call(invoke("plugin:probe|ping")), "rejected:Command plugin:probe|ping not allowed by ACL");
        EXPECT_EQ(s.call(invoke("no_such_command")), "rejected:Command no_such_command not found");
        s.app().exit(0);
    });
}

TEST(Bridge, DropsRequestsWithoutTheKeyWithALineAndNoAnswer) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load("corvane://localhost/index.html"));
        ::testing::internal::CaptureStderr();
        // The held request is the page's first, id 1; a forged request that
        // got through under id 1 would settle it.
        const auto result = s.call(kInvoke + R"(
          const held = window.__corvane.invoke('test_hold');
          const handler = window.webkit.messageHandlers.corvane;
          handler.postMessage(JSON.stringify({cmd: 'no_such_command', args: {}, key: 'ab'.repeat(32), id: 1}));
          handler.postMessage(JSON.stringify({cmd: 'test_echo', args: {}, id: 1}));
          const later = await settle(window.__corvane.invoke('test_echo', {after: true}));
          const state = await Promise.race([held.then(() => 'settled', () => 'settled'),
                                            new Promise((r) => setTimeout(() => r('pending'), 50))]);
          return later + ' ' + state;
        )");
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, R"(resolved:{"after":true} pending)");
        EXPECT_EQ(probe.echo_calls, 1);  // only the keyed request reached the handler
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
        ASSERT_TRUE(s.load("corvane://localhost/index.html"));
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
                           String(window.__corvane.invoke), String(window.__corvane_answer)].join();
          let replaced = 'kept';
          try { window.__corvane = null; window.__corvane.invoke = null; } catch (e) { replaced = 'threw'; }
          return [answer, keyLike.test(visible), seen.some(leaks),
                  typeof window.__corvane.invoke].join(' ');
        )");
        EXPECT_EQ(result, R"(resolved:{"x":1} false false function)");
        s.app().exit(0);
    });
}

TEST(Bridge, IsAbsentFromACrossOriginFrame) {
    Probe probe;
    LoopbackServer inner(Pages{{"/inner", "<script>parent.postMessage(typeof window.__corvane + ' ' + "
                                      "typeof window.__corvane_answer, '*');</script>"}});
    LoopbackServer outer(Pages{{"/outer", "<script>window.report = new Promise((r) => "
                                     "addEventListener('message', (e) => r(e.data)));</script>"
                                     "<iframe src='" + inner.address("/inner") + "'></iframe>"}});
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(outer.address("/outer")));
        EXPECT_EQ(s.call("return typeof window.__corvane + ' ' + (await window.report);"),
                  "object undefined undefined");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
