/*
 * Tests DropLog's rate limit: at most kDropLinesPerSecond lines per second, with the rest counted
 * and reported later. The sink and the clock are injected, so time moves only when the test
 * advances `now`.
 */
#include "shell/bridge/drop_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::shell {
namespace {

using namespace std::chrono_literals;

struct Recorded {
    std::vector<std::string> lines;
    std::chrono::steady_clock::time_point now{};
    // Both callbacks capture `this`. They write to this object's `lines` and read its `now`, which
    // are declared first and so exist before `log` is built.
    DropLog log{[this](std::string_view line) { lines.emplace_back(line); }, [this] { return now; }};
};

TEST(DropLog, WritesAFewLinesASecondThenCountsWhatItHeldBack) {
    Recorded r;
    for (int i = 0; i < 1000; ++i) r.log.dropped("missing or wrong request key");
    ASSERT_EQ(r.lines.size(), kDropLinesPerSecond);
    EXPECT_EQ(r.lines.front(), "page request dropped: missing or wrong request key");

    // Still inside the first second: nothing more.
    r.now += 999ms;
    r.log.dropped("no request id");
    EXPECT_EQ(r.lines.size(), kDropLinesPerSecond);

    // The next second opens with the count, then lines again.
    r.now += 1ms;
    r.log.dropped("no request id");
    ASSERT_EQ(r.lines.size(), kDropLinesPerSecond + 2);
    // 996 is the 1000 first-second calls plus the one at 999 ms, minus the kDropLinesPerSecond
    // lines that were written.
    EXPECT_EQ(r.lines[kDropLinesPerSecond], "page requests dropped: 996 more not shown");
    EXPECT_EQ(r.lines.back(), "page request dropped: no request id");

    // A quiet spell: no count line when nothing was held back.
    r.now += 10s;
    r.log.dropped("not a JSON object");
    EXPECT_EQ(r.lines.size(), kDropLinesPerSecond + 3);
    EXPECT_EQ(r.lines.back(), "page request dropped: not a JSON object");
}

// Destroying the log reports what it still holds. kDropLinesPerSecond + 3 calls write
// kDropLinesPerSecond lines, and the destructor adds "3 more".
TEST(DropLog, TellsWhatItStillHoldsBackWhenItGoes) {
    std::vector<std::string> lines;
    {
        const std::chrono::steady_clock::time_point now{};
        DropLog log([&](std::string_view line) { lines.emplace_back(line); }, [&] { return now; });
        for (unsigned i = 0; i < kDropLinesPerSecond + 3; ++i) log.dropped("not a JSON object");
    }
    ASSERT_EQ(lines.size(), kDropLinesPerSecond + 1);
    EXPECT_EQ(lines.back(), "page requests dropped: 3 more not shown");
}

}  // namespace
}  // namespace corvane::shell
