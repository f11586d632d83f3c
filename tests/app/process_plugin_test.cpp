/*
 * Runs the process plugin's exit and restart commands against a FakeAppHandle and an AnswerLog. It
 * checks the single answer each command sends and the exit codes and restarts the handle records.
 * commands().run receives the bare command name, while the request carries the full
 * plugin:process| name that error messages must quote. exit accepts a missing or null code as 0
 * and otherwise only an integer from 0 to 255. Names other than exit and restart are not served.
 */
#include "shell/plugins/process/process_plugin.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/fakes.hpp"

namespace corvane::shell::plugins {
namespace {

using test::AnswerLog;
using test::FakeAppHandle;
using test::make_request;

struct ExitCase {
    const char* label;
    std::variant<Json, std::vector<std::uint8_t>> payload;
    std::optional<int> exit_code;  // nothing: refused with an argument error
    const char* reason = "";       // fragment of the error when refused
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.label; }

class ProcessExit : public testing::TestWithParam<ExitCase> {};

// An accepted code answers null and records exactly that one code. A refused code answers an error
// naming `code` and the full command, and records no exit. exit never causes a restart in either
// case.
TEST_P(ProcessExit, EndsTheLoopWithTheCodeOrRefusesTheArgument) {
    const ExitCase& c = GetParam();
    ProcessPlugin plugin;
    FakeAppHandle app;
    AnswerLog log;
    Request request = make_request("plugin:process|exit", Json::object(), log);
    // Replaces the empty object so that a case can pass raw bytes instead of JSON.
    request.payload = c.payload;

    EXPECT_TRUE(plugin.commands().run("exit", request, app));
    ASSERT_EQ(log.answers.size(), 1u);
    EXPECT_EQ(app.restarts, 0);
    if (c.exit_code) {
        EXPECT_TRUE(log.answers[0].ok) << log.answers[0].payload;
        EXPECT_EQ(log.answers[0].payload, "null");
        EXPECT_EQ(app.exit_codes, std::vector<int>{*c.exit_code});
    } else {
        const std::string& error = log.answers[0].payload;
        EXPECT_FALSE(log.answers[0].ok);
        EXPECT_TRUE(app.exit_codes.empty());
        EXPECT_NE(error.find("`code`"), std::string::npos) << error;
        EXPECT_NE(error.find("plugin:process|exit"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Codes are refused by their JSON type as well as their value: "3" is refused as a string, 1.5 as
// a number and true as a boolean. The range check also refuses the 64-bit extremes and the largest
// unsigned value rather than letting them reach exit.
INSTANTIATE_TEST_SUITE_P(
    ProcessPlugin, ProcessExit,
    testing::Values(ExitCase{"Missing", Json::object(), 0}, ExitCase{"Null", Json{{"code", nullptr}}, 0},
                    ExitCase{"Zero", Json{{"code", 0}}, 0}, ExitCase{"Three", Json{{"code", 3}}, 3},
                    ExitCase{"Largest", Json{{"code", 255}}, 255},
                    ExitCase{"OtherKeysIgnored", Json{{"code", 7}, {"reason", "done"}}, 7},
                    ExitCase{"Text", Json{{"code", "3"}}, std::nullopt, "expected an integer, found string"},
                    ExitCase{"Fraction", Json{{"code", 1.5}}, std::nullopt, "expected an integer, found number"},
                    ExitCase{"Boolean", Json{{"code", true}}, std::nullopt, "expected an integer, found boolean"},
                    // The system would keep only the low byte: 256 and 512 would end as success.
                    ExitCase{"TheNextByte", Json{{"code", 256}}, std::nullopt, "from 0 to 255"},
                    ExitCase{"TwoBytesUp", Json{{"code", 512}}, std::nullopt, "from 0 to 255"},
                    ExitCase{"Negative", Json{{"code", -1}}, std::nullopt, "from 0 to 255"},
                    ExitCase{"LargestInt", Json{{"code", 2147483647}}, std::nullopt, "from 0 to 255"},
                    ExitCase{"SmallestLong", Json{{"code", std::numeric_limits<std::int64_t>::min()}}, std::nullopt,
                             "from 0 to 255"},
                    ExitCase{"HugeUnsigned", Json{{"code", 18446744073709551615ULL}}, std::nullopt,
                             "from 0 to 255"},
                    ExitCase{"BytePayload", std::vector<std::uint8_t>{1, 2}, std::nullopt, "byte payload"}),
    [](const testing::TestParamInfo<ExitCase>& tested) { return std::string(tested.param.label); });

TEST(ProcessPlugin, RestartAnswersAndRestarts) {
    ProcessPlugin plugin;
    FakeAppHandle app;
    AnswerLog log;
    // restart ignores the code argument: it answers success, restarts once and records no exit.
    Request request = make_request("plugin:process|restart", Json{{"code", 3}}, log);
    EXPECT_TRUE(plugin.commands().run("restart", request, app));
    ASSERT_EQ(log.answers.size(), 1u);
    EXPECT_TRUE(log.answers[0].ok);
    EXPECT_EQ(app.restarts, 1);
    EXPECT_TRUE(app.exit_codes.empty());
}

TEST(ProcessPlugin, OtherCommandsAreNotServed) {
    ProcessPlugin plugin;
    FakeAppHandle app;
    // Command names are matched exactly. An empty name, different case, a trailing space, an extra
    // letter and other verbs are all declined, with no answer and no effect on the handle.
    for (const char* command : {"", "Exit", "exit ", "restarts", "kill", "quit"}) {
        AnswerLog log;
        Request request = make_request(std::string("plugin:process|") + command, Json::object(), log);
        EXPECT_FALSE(plugin.commands().run(command, request, app)) << command;
        EXPECT_TRUE(log.answers.empty()) << command;
    }
    EXPECT_TRUE(app.exit_codes.empty());
    EXPECT_EQ(app.restarts, 0);
}

}  // namespace
}  // namespace corvane::shell::plugins
