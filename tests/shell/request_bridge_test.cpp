#include "shell/bridge/request_bridge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "fake_app.hpp"

namespace corvane::shell {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kKey = "00112233445566778899aabbccddeeff";

struct Received {
    std::int64_t id;
    Answer answer;
};

class Bridge : public ::testing::Test {
protected:
    // A second passes between messages, so that every drop gets its line.
    Bridge()
        : router_(plugins_, groups_, handler_),
          bridge_(std::string(kKey), tables_, router_, app_, DropLog([this] { return now_ += std::chrono::seconds(1); })) {
        handler_ = [this](Request& request) {
            seen_ = request;
            if (request.command == "echo") {
                request.responder.resolve(std::get<Json>(request.payload));
                return true;
            }
            if (request.command == "throws") throw std::runtime_error("boom");
            return false;
        };
    }

    std::vector<Received> send(const std::string& text, std::string_view uri = "corvane://localhost/index.html") {
        std::vector<Received> answers;
        bridge_.receive(PageMessage{text, uri, "main", "main-view"},
                        [&](std::int64_t id, const Answer& answer) { answers.push_back({id, answer}); });
        return answers;
    }

    static std::string request(std::string_view cmd, const Json& args = Json::object(), std::int64_t id = 7) {
        return Json{{"cmd", cmd}, {"args", args}, {"key", kKey}, {"id", id}}.dump();
    }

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

TEST_F(Bridge, AnswersAnAppCommandUnderTheRequestsId) {
    const auto answers = send(request("echo", {{"text", "hi"}}, 42));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, 42);
    EXPECT_TRUE(answers[0].answer.ok);
    EXPECT_EQ(answers[0].answer.payload, R"({"text":"hi"})");
    ASSERT_TRUE(seen_);
    EXPECT_EQ(seen_->window_label, "main");
    EXPECT_EQ(seen_->webview_label, "main-view");
}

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
        send(request("echo"), c.uri);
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

TEST_F(Bridge, MissingArgumentsAreAnEmptyObject) {
    const auto answers = send(Json{{"cmd", "echo"}, {"key", kKey}, {"id", 1}}.dump());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].answer.payload, "{}");
}

TEST_F(Bridge, DropsWhatIsNoKeyedRequestWithOneLineAndNoAnswer) {
    const std::string wrong_key = "ffeeddccbbaa99887766554433221100";
    const std::string cases[] = {
        Json{{"cmd", "echo"}, {"args", Json::object()}, {"id", 1}}.dump(),
        Json{{"cmd", "echo"}, {"args", Json::object()}, {"key", wrong_key}, {"id", 1}}.dump(),
        Json{{"cmd", "echo"}, {"key", std::string(kKey).substr(1)}, {"id", 1}}.dump(),
        Json{{"cmd", "echo"}, {"key", 5}, {"id", 1}}.dump(),
        Json{{"cmd", "echo"}, {"key", kKey}}.dump(),
        Json{{"cmd", "echo"}, {"key", kKey}, {"id", "1"}}.dump(),
        Json{{"cmd", 3}, {"key", kKey}, {"id", 1}}.dump(),
        "{\"cmd\": \"echo\", \"key\": ",
        "[1, 2]",
        "",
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

TEST_F(Bridge, AnswersFailuresToThePage) {
    struct Case {
        std::string command;
        std::string error;
    };
    const Case cases[] = {
        {"no_such_command", "Command no_such_command not found"},
        {"throws", "internal error"},
        {"plugin:window|title", "Command plugin:window|title not allowed by ACL"},
    };
    for (const auto& c : cases) {
        const auto answers = send(request(c.command));
        ASSERT_EQ(answers.size(), 1u) << c.command;
        EXPECT_FALSE(answers[0].answer.ok);
        EXPECT_EQ(answers[0].answer.payload, c.error);
    }
}

TEST(BridgeScript, CarriesTheKeyOnceAndNoPlaceholder) {
    const std::string script = bridge_script_with_key(kKey);
    EXPECT_THAT(script, Not(HasSubstr("__CORVANE_REQUEST_KEY__")));
    const auto first = script.find(kKey);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(script.find(kKey, first + 1), std::string::npos);
}

}  // namespace
}  // namespace corvane::shell
