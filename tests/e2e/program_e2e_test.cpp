// The real program as a user starts it: a child process on the test's
// display and session bus, driven from outside as a user would.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <ostream>
#include <string>

#include "shell/platform/glib/gobject_ptr.hpp"

namespace {

using corvane::shell::glib::GObjectPtr;

// The shown (mapped) windows of process `pid` with exactly this title: keys
// sent before the window is mapped may be lost. Other tests may show windows
// of the same title on the same display.
std::string window_of(const std::string& pid, const std::string& title) {
    const std::string pattern = "^" + title + "$";
    const gchar* argv[] = {"xdotool", "search", "--all", "--onlyvisible", "--pid", pid.c_str(), "--name", pattern.c_str(), nullptr};
    gchar* out = nullptr;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                      &out, nullptr, nullptr, &error)) {
        ADD_FAILURE() << "xdotool: " << error->message;
        g_error_free(error);
        return "";
    }
    std::string found = out ? out : "";
    g_free(out);
    if (const auto end = found.find('\n'); end != std::string::npos) found.resize(end);
    return found;
}

// Polls until `done` holds or `seconds` pass; the program under test runs in
// a process of its own, so there is nothing here to be woken by.
template <class Done>
bool poll_until(Done done, double seconds) {
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        g_usleep(100 * 1000);
    }
    return true;
}

class Program {
public:
    // `session_bus`: the address the program is given; empty keeps the test's.
    // `environment`: variables set for the program, or taken away (null).
    using Variable = std::pair<const char*, const char*>;
    explicit Program(const std::string& session_bus, std::initializer_list<Variable> environment = {}) {
        auto launcher = GObjectPtr<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(
            static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
        if (!session_bus.empty())
            g_subprocess_launcher_setenv(launcher.get(), "DBUS_SESSION_BUS_ADDRESS", session_bus.c_str(), TRUE);
        for (const auto& [name, value] : environment) {
            if (value) g_subprocess_launcher_setenv(launcher.get(), name, value, TRUE);
            else g_subprocess_launcher_unsetenv(launcher.get(), name);
        }
        const gchar* argv[] = {CORVANE_POS_PROGRAM, nullptr};
        GError* error = nullptr;
        process_ = GObjectPtr<GSubprocess>::adopt(g_subprocess_launcher_spawnv(launcher.get(), argv, &error));
        if (error) {
            ADD_FAILURE() << "cannot start the program: " << error->message;
            g_error_free(error);
        }
    }
    ~Program() {
        if (process_ && !ended_) g_subprocess_force_exit(process_.get());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return static_cast<bool>(process_); }
    std::string pid() const {
        const gchar* id = process_ ? g_subprocess_get_identifier(process_.get()) : nullptr;
        return id ? id : "";
    }
    // The identifier goes once the child has been reaped.
    bool running() const { return !ended_ && g_subprocess_get_identifier(process_.get()) != nullptr; }

    void stop() { g_subprocess_send_signal(process_.get(), SIGTERM); }

    // Waits for the end and collects all it wrote to standard output (its
    // standard error is kept for errors()); nothing when it did not end in
    // time (it is then killed).
    std::optional<std::string> wait_for_end(double seconds) {
        struct Outcome {
            bool done = false;
            std::string out;
            std::string err;
        } outcome;
        GObjectPtr<GCancellable> cancel = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
        g_subprocess_communicate_utf8_async(
            process_.get(), nullptr, cancel.get(),
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* into = static_cast<Outcome*>(data);
                gchar* out = nullptr;
                gchar* err = nullptr;
                if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, &err, nullptr)) {
                    into->out = out ? out : "";
                    into->err = err ? err : "";
                }
                g_free(out);
                g_free(err);
                into->done = true;
            },
            &outcome);
        const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
        while (!outcome.done && g_get_monotonic_time() < deadline) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10 * 1000);
        }
        if (!outcome.done) {
            g_subprocess_force_exit(process_.get());
            g_cancellable_cancel(cancel.get());
            while (!outcome.done) g_main_context_iteration(nullptr, TRUE);
            return std::nullopt;
        }
        g_subprocess_wait(process_.get(), nullptr, nullptr);
        ended_ = true;
        errors_ = std::move(outcome.err);
        return outcome.out;
    }

    const std::string& errors() const { return errors_; }
    // The signal that ended the program, after wait_for_end; 0 when it exited.
    int ending_signal() const {
        return g_subprocess_get_if_signaled(process_.get()) ? g_subprocess_get_term_sig(process_.get()) : 0;
    }

private:
    GObjectPtr<GSubprocess> process_;
    std::string errors_;
    bool ended_ = false;
};

struct Start {
    const char* label;
    std::string session_bus;  // empty: the test's own
    bool has_tray;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Start& start, std::ostream* out) { *out << start.label; }

class ProgramRun : public ::testing::TestWithParam<Start> {};

// Over its whole run the program writes its start line once and nothing
// else, and opens its window under the product's name; without a session bus
// it says once that it has no tray icon and runs all the same. (Ctrl+Q is
// tested in-process: keys sent from outside race with the other tests'
// windows for the display's focus.)
TEST_P(ProgramRun, OpensItsWindowAndWritesOneStartLine) {
    Program program(GetParam().session_bus);
    ASSERT_TRUE(program.started());
    const std::string pid = program.pid();
    std::string window;
    ASSERT_TRUE(poll_until([&] { return !(window = window_of(pid, "Corvane POS")).empty(); }, 30))
        << "no window titled Corvane POS";
    EXPECT_TRUE(program.running());
    program.stop();
    const auto written = program.wait_for_end(20);
    ASSERT_TRUE(written) << "still running after SIGTERM";
    EXPECT_EQ(*written, "Corvane POS v1.0.0 started\n");
    const std::string no_tray = "no tray icon: no session bus:";
    const auto first = program.errors().find(no_tray);
    if (GetParam().has_tray) {
        EXPECT_EQ(first, std::string::npos) << program.errors();
    } else {
        ASSERT_NE(first, std::string::npos) << program.errors();
        EXPECT_EQ(program.errors().find(no_tray, first + 1), std::string::npos) << program.errors();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramRun,
    ::testing::Values(Start{"OnTheSessionBus", "", true},
                      Start{"WithoutASessionBus", "unix:path=/nonexistent/corvane-test-bus", false}),
    [](const ::testing::TestParamInfo<Start>& tested) { return std::string(tested.param.label); });

// Without a display the program says so as a start-up failure and aborts,
// instead of ending on a trap deep inside the toolkit.
TEST(Program, WithoutAUsableDisplayFailsItsStartWithAMessage) {
    const struct {
        const char* display;
        const char* message;
    } cases[] = {
        {nullptr, "no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {":8071", "cannot open the display :8071"},
    };
    for (const auto& c : cases) {
        Program program("", {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", nullptr}});
        ASSERT_TRUE(program.started());
        const auto written = program.wait_for_end(20);
        ASSERT_TRUE(written) << "still running without a display";
        EXPECT_EQ(*written, "");
        EXPECT_EQ(program.ending_signal(), SIGABRT) << program.errors();
        EXPECT_EQ(program.errors(), std::string("error while running POS application: ") + c.message + "\n");
    }
}

}  // namespace
