/*
 * Drives dispatch_command with one request at a time and checks three things: whether it claims
 * the name, the answers sent through the request's responder, and what reaches standard output.
 * The dispatch helper builds the request with make_request, swaps in the payload, runs the
 * dispatcher under capture_stdout and copies the answer log. Suites cover the exact compact-JSON
 * answer of each command, near-miss names, the argument errors of print_receipt, and how its log
 * line cuts a long receipt to 100 bytes without splitting a UTF-8 character.
 */
#include "src/dispatch_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/fakes.hpp"
#include "tests/app/stdout_capture.hpp"

namespace corvane::app {
namespace {

using shell::Json;
using test::AnswerLog;
using test::capture_stdout;
using test::make_request;

// Holds the outcome of one dispatch: whether the dispatcher took the name, every answer sent in
// order, and the captured standard output.
struct Dispatched {
    bool handled = false;
    std::vector<shell::Answer> answers;
    std::string printed;
};

// The payload is set after make_request so that a case can send bytes instead of JSON. The log
// lives in this frame and the responder points at it, so the answers are copied out before
// returning.
Dispatched dispatch(std::string name, std::variant<Json, std::vector<std::uint8_t>> payload) {
    AnswerLog log;
    shell::Request request = make_request(std::move(name), Json::object(), log);
    request.payload = std::move(payload);
    Dispatched result;
    // Only output written while dispatch_command runs is captured; handled is set from inside that
    // call.
    result.printed = capture_stdout([&] { result.handled = dispatch_command(request); });
    result.answers = log.answers;
    return result;
}

// --- the commands and their exact answers ----------------------------------

struct AnsweredCase {
    const char* name;
    Json arguments;
    const char* answer;   // compact JSON text
    const char* printed;  // what reaches standard output
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const AnsweredCase& c, std::ostream* out) { *out << c.name; }

class AnsweredCommand : public testing::TestWithParam<AnsweredCase> {};

// Each command must answer exactly once, successfully, with a payload equal byte for byte to the
// compact text, so any extra whitespace or different key order fails.
TEST_P(AnsweredCommand, AnswersOnceWithExactCompactJson) {
    const AnsweredCase& c = GetParam();
    const Dispatched result = dispatch(c.name, c.arguments);
    EXPECT_TRUE(result.handled);
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_TRUE(result.answers[0].ok) << result.answers[0].payload;
    EXPECT_EQ(result.answers[0].payload, c.answer);
    EXPECT_EQ(result.printed, c.printed);
}

// Extra or unexpected arguments do not change the answers of list_printers and get_app_version.
// print_receipt prints its whole short text after "Receipt text: " and still answers success with
// the unsupported message.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, AnsweredCommand,
    testing::Values(
        AnsweredCase{"list_printers", Json::object(), "[]", ""},
        AnsweredCase{"list_printers", Json{{"printerName", "x"}}, "[]", ""},
        AnsweredCase{"get_app_version", Json::object(), R"("1.0.0")", ""},
        AnsweredCase{"get_app_version", Json{{"version", 2}, {"text", "x"}}, R"("1.0.0")", ""},
        AnsweredCase{"print_receipt", Json{{"text", "Total 4.20"}}, R"("Print not supported on this platform")",
                     "Receipt text: Total 4.20\n"},
        // printerName is read and then not used: missing, null and a string alike.
        AnsweredCase{"print_receipt", Json{{"text", "A"}, {"printerName", nullptr}},
                     R"("Print not supported on this platform")", "Receipt text: A\n"},
        AnsweredCase{"print_receipt", Json{{"text", "A"}, {"printerName", "Front desk"}},
                     R"("Print not supported on this platform")", "Receipt text: A\n"}));

// The expected object depends on the compile target. Its keys appear in sorted order, and the os
// argument sent here has no effect on the answer.
TEST(Dispatcher, PlatformInfoIsTheBuildTargetsOwnObjectWithSortedKeys) {
#if defined(__linux__) && defined(__x86_64__)
    const char* expected = R"({"app_name":"Corvane POS","arch":"x86_64","family":"unix","os":"linux","version":"1.0.0"})";
#elif defined(__APPLE__) && defined(__x86_64__)
    const char* expected = R"({"app_name":"Corvane POS","arch":"x86_64","family":"unix","os":"macos","version":"1.0.0"})";
#else
    // Other targets skip; the empty expected value only lets the comparison below compile.
    GTEST_SKIP() << "no expected platform object written down for this build target";
    const char* expected = "";
#endif
    const Dispatched result = dispatch("get_platform_info", Json{{"os", "other"}});
    EXPECT_TRUE(result.handled);
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_TRUE(result.answers[0].ok);
    EXPECT_EQ(result.answers[0].payload, expected);
}

TEST(Dispatcher, NetworkStatusAnswersABooleanAndNeverAnError) {
    // Whatever this machine's network is like, the answer is a bare boolean.
    const Dispatched result = dispatch("get_network_status", Json::object());
    EXPECT_TRUE(result.handled);
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_TRUE(result.answers[0].ok);
    EXPECT_TRUE(result.answers[0].payload == "true" || result.answers[0].payload == "false")
        << result.answers[0].payload;
    // The probe's outcome is not printed, so standard output stays empty.
    EXPECT_EQ(result.printed, "");
}

// --- names that are not commands --------------------------------------------

class UnknownName : public testing::TestWithParam<std::string> {};

// A name that matches no command must return false, send no answer and print nothing, even with a
// text argument present.
TEST_P(UnknownName, IsNotHandledAndGetsNoAnswer) {
    const Dispatched result = dispatch(GetParam(), Json{{"text", "x"}});
    EXPECT_FALSE(result.handled);
    EXPECT_TRUE(result.answers.empty());
    EXPECT_EQ(result.printed, "");
}

// Each name differs from a real command by case, a missing or extra letter, surrounding
// whitespace, a trailing newline, a trailing NUL byte (kept by the explicit length 14) or swapped
// words, or is a plugin-style name. Matching is exact on every byte.
INSTANTIATE_TEST_SUITE_P(Dispatcher, UnknownName,
                         testing::Values("", "List_printers", "PRINT_RECEIPT", "Get_App_Version",
                                         "get_platform_Info", "get_network_statuS",
                                         "list_printer", "print_receip", "get_app_versio", "get_platform_inf",
                                         "get_network_statu", "list_printerss", "print_receipts",
                                         "get_app_versions", "get_platform_infos", "get_network_statuss",
                                         "list_printers ", " print_receipt", "get_app_version\n",
                                         std::string("print_receipt\0", 14), "print_printers",
                                         "list_receipt_", "plugin:process|exit", "exit"));

// --- argument errors of print_receipt ---------------------------------------

struct ArgumentErrorCase {
    const char* label;
    // Either JSON arguments or raw bytes, as a request can carry either.
    std::variant<Json, std::vector<std::uint8_t>> payload;
    const char* key;        // the key the error must name
    const char* other_key;  // the key it must not name
    const char* reason;     // a fragment of the reader's reason
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ArgumentErrorCase& c, std::ostream* out) { *out << c.label; }

class PrintReceiptArgumentError : public testing::TestWithParam<ArgumentErrorCase> {};

// An error answer must name the command and the offending key in backticks, must not mention the
// other key, and must carry the reader's reason. Nothing is printed, so the receipt line appears
// only after both arguments were read.
TEST_P(PrintReceiptArgumentError, NamesCommandAndKeyAndLogsNothing) {
    const ArgumentErrorCase& c = GetParam();
    const Dispatched result = dispatch("print_receipt", c.payload);
    EXPECT_TRUE(result.handled);
    ASSERT_EQ(result.answers.size(), 1u);
    const shell::Answer& answer = result.answers[0];
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.payload.find("print_receipt"), std::string::npos) << answer.payload;
    EXPECT_NE(answer.payload.find(std::string("`") + c.key + "`"), std::string::npos) << answer.payload;
    // For the printerName cases other_key includes the backticks, so only a mention of `text` as a
    // key fails the check.
    EXPECT_EQ(answer.payload.find(c.other_key), std::string::npos) << answer.payload;
    EXPECT_NE(answer.payload.find(c.reason), std::string::npos) << answer.payload;
    EXPECT_EQ(result.printed, "");
}

// text is checked before printerName, so when both are wrong only text is named. printerName
// accepts a string or null. A byte payload fails on text with a reason mentioning the byte
// payload. Each label becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, PrintReceiptArgumentError,
    testing::Values(
        ArgumentErrorCase{"TextMissing", Json::object(), "text", "printerName", "missing"},
        ArgumentErrorCase{"TextMissingPrinterGiven", Json{{"printerName", "P"}}, "text", "printerName", "missing"},
        ArgumentErrorCase{"TextNumber", Json{{"text", 42}}, "text", "printerName", "expected a string"},
        ArgumentErrorCase{"TextNull", Json{{"text", nullptr}}, "text", "printerName", "expected a string"},
        ArgumentErrorCase{"TextArray", Json{{"text", Json::array({"a"})}}, "text", "printerName",
                          "expected a string"},
        ArgumentErrorCase{"BothWrongTextFirst", Json{{"text", 1}, {"printerName", 2}}, "text", "printerName",
                          "expected a string"},
        ArgumentErrorCase{"PrinterNameNumber", Json{{"text", "ok"}, {"printerName", 7}}, "printerName",
                          "`text`", "expected a string or null"},
        ArgumentErrorCase{"PrinterNameObject", Json{{"text", "ok"}, {"printerName", Json::object()}},
                          "printerName", "`text`", "expected a string or null"},
        ArgumentErrorCase{"BytePayload", std::vector<std::uint8_t>{'h', 'i'}, "text", "printerName",
                          "byte payload"}),
    [](const testing::TestParamInfo<ArgumentErrorCase>& tested) { return std::string(tested.param.label); });

// --- the receipt preview in the log line ------------------------------------

struct PreviewCase {
    // text is the receipt sent; preview is what must follow "Receipt text: " on the single output
    // line.
    const char* label;
    std::string text;
    std::string preview;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.label; }

class ReceiptPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(ReceiptPreview, LogsOneLineWithThePreview) {
    const PreviewCase& c = GetParam();
    const Dispatched result = dispatch("print_receipt", Json{{"text", c.text}});
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_TRUE(result.answers[0].ok);
    // Whether cut or not, the preview is followed by exactly one newline.
    EXPECT_EQ(result.printed, "Receipt text: " + c.preview + "\n");
}

const std::string kEuro = "\xE2\x82\xAC";        // 3 bytes
const std::string kEAcute = "\xC3\xA9";          // 2 bytes
const std::string kEmoji = "\xF0\x9F\x98\x80";   // 4 bytes

// Concatenates piece the given number of times; zero or fewer gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The cut keeps at most 100 bytes and drops any character that would cross the limit. For example,
// 99 'd' plus a 3-byte euro keeps only the 99 'd', and 34 euros (102 bytes) keep 33 (99 bytes). A
// 2-byte character ending exactly at byte 100 stays (98 + 2), a 4-byte one starting at byte 98
// goes (97 + 4 = 101), and line feeds pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, ReceiptPreview,
    testing::Values(
        PreviewCase{"Empty", "", ""},
        PreviewCase{"Short", "Coffee 2.50", "Coffee 2.50"},
        PreviewCase{"ExactlyTheLimit", std::string(100, 'a'), std::string(100, 'a')},
        PreviewCase{"OneOver", std::string(101, 'b'), std::string(100, 'b')},
        PreviewCase{"LongAscii", std::string(150, 'c'), std::string(100, 'c')},
        PreviewCase{"ThreeByteCharStraddles", std::string(99, 'd') + kEuro + "tail", std::string(99, 'd')},
        PreviewCase{"MultibyteRightAfterLimit", std::string(100, 'e') + kEAcute, std::string(100, 'e')},
        PreviewCase{"TwoByteCharEndsAtLimit", std::string(98, 'f') + kEAcute + "x",
                    std::string(98, 'f') + kEAcute},
        PreviewCase{"FourByteCharStraddles", std::string(97, 'g') + kEmoji + "x", std::string(97, 'g')},
        PreviewCase{"OnlyMultibyte", repeat(kEuro, 34), repeat(kEuro, 33)},
        PreviewCase{"MultibyteWithinLimitStandsWhole", repeat(kEuro, 33), repeat(kEuro, 33)},
        PreviewCase{"LineFeedsUnchanged", "Receipt\nCoffee 2.50\n\nThanks", "Receipt\nCoffee 2.50\n\nThanks"}),
    [](const testing::TestParamInfo<PreviewCase>& tested) { return std::string(tested.param.label); });

}  // namespace
}  // namespace corvane::app
