/*
 * Drives the request bridge end to end from page text to answers. The fixture wires a router to a
 * test handler that records each request it reaches and answers a few commands. `send` frames a
 * message as a JSON header line, optionally followed by a newline and the arguments. Messages
 * without the key or from another document must be dropped with exactly one log line and no
 * answer, while keyed messages always get exactly one answer, even when broken.
 */
#include "shell/bridge/request_bridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "fake_app.hpp"
#include "shell/bridge/request_text.hpp"

namespace corvane::shell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";
constexpr std::string_view kLocalPage = "corvane://localhost/index.html";

// Depth of `levels` nested arrays, written as the page would send it.
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Fixture holding the bridge, its router and the handler the router reaches.
class Bridge : public ::testing::Test {
protected:
    // A second passes between messages, so that every drop gets its line.
    Bridge()
        : router_(plugins_, groups_, handler_),
          bridge_(std::string(kKey), tables_, router_, app_, DropLog([this] { return now_ += std::chrono::seconds(1); })) {
        // Records what reached the handler, then answers "echo" with its payload and "take" with
        // the length of its text, throws for "throws", and declines anything else.
        handler_ = [this](Request& request) {
            // A copy without the answering channel, which stays the request's.
            seen_ = request;
            // The recorded copy gets an empty responder so that answering stays with the live
            // request.
            seen_->responder = Responder();
            if (request.command == "echo") {
                request.responder.resolve(std::get<Json>(request.payload));
                return true;
            }
            if (request.command == "take") {
                auto text = take_string_arg(request, "text");
                // A missing or mistyped "text" argument is passed on as the failure from
                // take_string_arg.
                request.responder.answer(text ? Expected<Json>(Json(text->size())) : Expected<Json>(text.failure()));
                return true;
            }
            if (request.command == "throws") throw std::runtime_error("boom");
            return false;
        };
    }

    // Every answer the bridge gives for `text` from the live document `page`.
    std::vector<Answer> send(std::string_view text, std::string_view page = kLocalPage) {
        std::vector<Answer> answers;
        // The page text is the document treated as live, so a header whose doc differs from it
        // names another document.
        const LiveDocument document = live_document(page);
        bridge_.receive(PageMessage{text, document, "main", "main-view"},
                        [&](const Answer& answer) { answers.push_back(answer); });
        return answers;
    }

    // The header line carries the key, the document and the command, in that order of building.
    static std::string header(std::string_view cmd, std::string_view doc = kLocalPage) {
        return Json{{"key", kKey}, {"doc", doc}, {"cmd", cmd}}.dump();
    }
    static std::string request(std::string_view cmd, const Json& args = Json::object(),
                               std::string_view doc = kLocalPage) {
        // Arguments follow the header after a single newline.
        return header(cmd, doc) + "\n" + args.dump();
    }

    // Starts at the clock's epoch and only advances through the drop log.
    std::chrono::steady_clock::time_point now_{};
    config::AccessTables tables_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    CoreGroups groups_;
    CommandHandler handler_;
    testing::FakeApp app_;
    CommandRouter router_;
    RequestBridge bridge_;
    std::optional<Request> seen_;
};

TEST_F(Bridge, AnswersAnAppCommandOnce) {
    const auto answers = send(request("echo", {{"text", "hi"}}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].payload, R"({"text":"hi"})");
    ASSERT_TRUE(seen_);
    EXPECT_EQ(seen_->window_label, "main");
    EXPECT_EQ(seen_->webview_label, "main-view");
}

// Only the corvane scheme at localhost counts as local. A similar scheme such as "corvanex" is
// treated as remote with its host, and remote origins keep the full parsed address.
TEST_F(Bridge, TellsLocalPagesFromRemoteOnes) {
    struct Case {
        std::string_view uri;
        bool local;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"corvane://localhost/index.html", true, std::nullopt},
        {"corvane://localhost/", true, std::nullopt},
        {"https://pos.example.com/pos/", false, "pos.example.com"},
        {"http://127.0.0.1:8080/page", false, "127.0.0.1"},
        {"corvanex://localhost/", false, "localhost"},
    };
    for (const auto& c : cases) {
        seen_.reset();
        // The page and the header's doc are the same address, so every case reaches the handler.
        send(request("echo", Json::object(), c.uri), c.uri);
        ASSERT_TRUE(seen_) << c.uri;
        EXPECT_EQ(std::holds_alternative<LocalOrigin>(seen_->origin), c.local) << c.uri;
        const auto* remote = std::get_if<RemoteOrigin>(&seen_->origin);
        if (c.host) {
            ASSERT_TRUE(remote) << c.uri;
            EXPECT_EQ(remote->address.host, *c.host);
            EXPECT_EQ(remote->address.href(), url::parse_url(c.uri)->href());
        } else {
            EXPECT_FALSE(remote) << c.uri;
        }
    }
}

// A header with no arguments line, or with "null", is answered as an empty object.
TEST_F(Bridge, MissingOrNullArgumentsAreAnEmptyObject) {
    for (const std::string& text : {header("echo"), header("echo") + "\nnull"}) {
        const auto answers = send(text);
        ASSERT_EQ(answers.size(), 1u) << text;
        EXPECT_EQ(answers[0].payload, "{}") << text;
    }
}

// Each case is missing the key, has a wrong, short or non-string key, names a different or missing
// document, or is not a header at all. Each must be dropped with exactly one stderr line, no
// answer, no handler call, and neither key appearing in the log.
TEST_F(Bridge, DropsWhatIsNoKeyedRequestOfTheLiveDocumentWithOneLineAndNoAnswer) {
    const std::string wrong_key = "ffeeddccbbaa99887766554433221100";
    const std::string cases[] = {
        Json{{"doc", kLocalPage}, {"cmd", "echo"}}.dump() + "\n{}",
        Json{{"key", wrong_key}, {"doc", kLocalPage}, {"cmd", "echo"}}.dump() + "\n{}",
        Json{{"key", std::string(kKey).substr(1)}, {"doc", kLocalPage}, {"cmd", "echo"}}.dump(),
        Json{{"key", 5}, {"doc", kLocalPage}, {"cmd", "echo"}}.dump(),
        // Keyed, but from another document than the one shown, or from none.
        request("echo", Json::object(), "http://127.0.0.1:8080/page"),
        request("echo", Json::object(), "corvane://localhost/index.html#other"),
        Json{{"key", kKey}, {"cmd", "echo"}}.dump() + "\n{}",
        Json{{"key", kKey}, {"doc", 1}, {"cmd", "echo"}}.dump(),
        // Not a header at all.
        "{\"key\": \"" + std::string(kKey) + "\", \"cmd\": ",
        "[1, 2]",
        "",
        "\n{}",
    };
    for (const auto& text : cases) {
        seen_.reset();
        ::testing::internal::CaptureStderr();
        const auto answers = send(text);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(answers.empty()) << text;
        EXPECT_FALSE(seen_) << text;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << text << " logged: " << log;
        EXPECT_THAT(log, Not(HasSubstr(std::string(kKey)))) << text;
        EXPECT_THAT(log, Not(HasSubstr(wrong_key))) << text;
    }
}

// Once the key and document match, every fault gets one failed answer. That covers an unknown or
// refused command, a missing command, unreadable arguments and a handler that throws, and the
// thrown text never reaches the answer.
TEST_F(Bridge, AnswersEveryKeyedRequestOnceWhateverIsWrongWithIt) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Header plus newline, so each case appends only its argument text.
    const std::string echo = header("echo") + "\n";
    const Case cases[] = {
        {request("no_such_command"), "Command no_such_command not found"},
        {request("throws"), "internal error"},
        {request("plugin:window|title"), "Command plugin:window|title not allowed by ACL"},
        {Json{{"key", kKey}, {"doc", kLocalPage}}.dump() + "\n{}", "the request names no command"},
        {Json{{"key", kKey}, {"doc", kLocalPage}, {"cmd", 3}}.dump(), "the request names no command"},
        // What JSON.stringify writes for a lone surrogate, and other text the parser refuses.
        {echo + R"({"text":"\ud800"})", "invalid arguments for command `echo`: not valid JSON"},
        {echo + "{\"text\": ", "invalid arguments for command `echo`: not valid JSON"},
        {echo + "undefined", "invalid arguments for command `echo`: not valid JSON"},
        {echo + nested_arrays(kMaxArgumentDepth + 1), "invalid arguments for command `echo`: nested deeper than 128 levels"},
        // Far past any stack: refused at the bound, never built.
        {echo + nested_arrays(200000), "invalid arguments for command `echo`: nested deeper than 128 levels"},
    };
    for (const auto& c : cases) {
        const auto answers = send(c.text);
        ASSERT_EQ(answers.size(), 1u) << c.text.substr(0, 200);
        EXPECT_FALSE(answers[0].ok);
        EXPECT_THAT(answers[0].payload, ::testing::StartsWith(c.error)) << c.text.substr(0, 200);
        // What a command threw is not for the page.
        EXPECT_THAT(answers[0].payload, Not(HasSubstr("boom")));
    }
}

// Arguments nested exactly to the bound are accepted, and a one-mebibyte string arrives whole,
// answered with its length.
TEST_F(Bridge, TakesArgumentsUpToTheDepthBoundAndLargeTextsWhole) {
    const auto nested = send(header("echo") + "\n" + nested_arrays(kMaxArgumentDepth));
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_TRUE(nested[0].ok) << nested[0].payload;

    const std::string big(1 << 20, 'x');
    const auto taken = send(request("take", {{"text", big}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].payload, std::to_string(big.size()));
}

// The script must have its placeholder replaced and contain the key exactly once.
TEST(BridgeScript, CarriesTheKeyOnceAndNoPlaceholder) {
    const std::string script = bridge_script_with_key(kKey);
    EXPECT_THAT(script, Not(HasSubstr("__CORVANE_REQUEST_KEY__")));
    const auto first = script.find(kKey);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(script.find(kKey, first + 1), std::string::npos);
}

}  // namespace
}  // namespace corvane::shell
