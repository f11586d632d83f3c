/*
 * Tests that setup_app prints one start line and still succeeds when standard output is closed or
 * its reader has gone. Also tests that handle_window_event hides the window and cancels the close
 * only for a close request. The stdout cases swap descriptor 1 around a single setup call and
 * restore it afterwards. The window cases run one table of event kinds through a single
 * parameterised test, each row giving the hide outcome, the cancel flag and the visibility to
 * expect.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "src/handle_window_event.hpp"
#include "src/setup_app.hpp"
#include "tests/app/fakes.hpp"
#include "tests/app/stdout_capture.hpp"

namespace corvane::app {
namespace {

using shell::WindowEvent;
using shell::WindowEventKind;
using test::FakeAppHandle;
using test::FakeWindow;

TEST(SetupApp, WritesTheStartLineOnceAndSucceeds) {
    FakeAppHandle app;
    Expected<void> result;
    const std::string printed = test::capture_stdout([&] { result = setup_app(app); });
    EXPECT_TRUE(result) << result.error();
    EXPECT_EQ(printed, "Corvane POS v1.0.0 started\n");
    // Setup records exactly one tray query on the fake app, naming the window labelled main.
    EXPECT_EQ(app.tray_queries, std::vector<std::string>{"main"});
}

// Runs setup with standard output replaced by the given descriptor (or closed).
Expected<void> setup_with_stdout(int replacement) {
    // Flushed first so text already buffered for the real stdout is not written into the
    // replacement descriptor.
    std::fflush(stdout);
    // The duplicate keeps the original stdout open, so it can be put back after setup, whatever
    // setup did to descriptor 1.
    const int saved = ::dup(STDOUT_FILENO);
    if (replacement >= 0)
        ::dup2(replacement, STDOUT_FILENO);
    else
        ::close(STDOUT_FILENO);
    FakeAppHandle app;
    Expected<void> result = setup_app(app);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return result;
}

TEST(SetupApp, SucceedsWhenStandardOutputIsClosed) {
    const Expected<void> result = setup_with_stdout(-1);
    EXPECT_TRUE(result);
}

TEST(SetupApp, SucceedsWhenTheReaderOfStandardOutputHasGone) {
    // As in the real process, a broken pipe is an error, not a signal.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const Expected<void> result = setup_with_stdout(ends[1]);
    ::close(ends[1]);
    std::signal(SIGPIPE, previous);
    EXPECT_TRUE(result);
}

// One row of the event table: hide_fails makes the fake window's hide fail, while hides, cancelled
// and visible_after are the expected hide count, close-cancel flag and visibility after handling.
struct WindowEventCase {
    const char* label;
    WindowEventKind kind;
    bool hide_fails;
    int hides;
    bool cancelled;
    bool visible_after;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WindowEventCase& c, std::ostream* out) { *out << c.label; }

class HandleWindowEvent : public testing::TestWithParam<WindowEventCase> {};

TEST_P(HandleWindowEvent, HidesAndKeepsOnCloseAndPassesEverythingElse) {
    const WindowEventCase& c = GetParam();
    FakeWindow window("any-label", c.hide_fails);
    WindowEvent event(c.kind);
    handle_window_event(window, event);
    EXPECT_EQ(window.hide_calls, c.hides);
    EXPECT_EQ(event.close_cancelled(), c.cancelled);
    EXPECT_EQ(window.is_visible(), c.visible_after);
}

// The CloseWhenHideFails row expects one hide attempt, a cancelled close and a window that stays
// visible. The lambda turns each label into the test name, so labels must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    WindowEvents, HandleWindowEvent,
    testing::Values(WindowEventCase{"CloseRequested", WindowEventKind::CloseRequested, false, 1, true, false},
                    WindowEventCase{"CloseWhenHideFails", WindowEventKind::CloseRequested, true, 1, true, true},
                    WindowEventCase{"Destroyed", WindowEventKind::Destroyed, false, 0, false, true},
                    WindowEventCase{"Moved", WindowEventKind::Moved, false, 0, false, true},
                    WindowEventCase{"Resized", WindowEventKind::Resized, false, 0, false, true},
                    WindowEventCase{"Focused", WindowEventKind::Focused, false, 0, false, true},
                    WindowEventCase{"Unfocused", WindowEventKind::Unfocused, false, 0, false, true},
                    WindowEventCase{"ScaleChanged", WindowEventKind::ScaleChanged, false, 0, false, true}),
    [](const testing::TestParamInfo<WindowEventCase>& tested) { return std::string(tested.param.label); });

}  // namespace
}  // namespace corvane::app
