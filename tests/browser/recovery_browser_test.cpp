// The page's web process ends under it (killed here, as a crash or the
// kernel's out-of-memory killer would end it): the window loads the page
// again, a few times a minute at most, and the bridge answers the new page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/platform/gtk/web_process_recovery.hpp"

namespace corvane::shell::testing {
namespace {

using ::testing::HasSubstr;
using gtk::kMaxReloadsPerMinute;

std::optional<std::pair<std::string, pid_t>> name_and_parent(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // pid (comm) state ppid ...: the name may hold blanks and brackets.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return std::make_pair(line.substr(open + 1, close - open - 1), parent);
}

// The web processes started under this test process (through the sandbox's
// launcher, so not necessarily its children).
std::set<pid_t> own_web_processes() {
    std::set<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const auto self = name_and_parent(pid);
        if (!self || self->first.rfind("WebKitWebProces", 0) != 0) continue;
        for (pid_t up = self->second; up > 1;) {
            if (up == getpid()) {
                found.insert(pid);
                break;
            }
            const auto parent = name_and_parent(up);
            if (!parent) break;
            up = parent->second;
        }
    }
    return found;
}

struct LoadCounter {
    explicit LoadCounter(WebKitWebView* view) : view_(view) {
        handler_ = g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer n) {
            if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(n);
        }), &finished);
    }
    ~LoadCounter() { g_signal_handler_disconnect(view_, handler_); }
    WebKitWebView* view_;
    gulong handler_;
    int finished = 0;
};

// Kills the process that runs the page now; the page is marked first, so
// that a reloaded page shows by the mark's absence.
void kill_page_process(Session& s) {
    ASSERT_EQ(s.call("window.marked = 'yes'; return 'marked';"), "marked");
    const auto before = own_web_processes();
    ASSERT_FALSE(before.empty()) << "no web process found under this test";
    // Only the main window's web view is open, so its process is the one
    // that answers page scripts; the others (a network or GPU process) are
    // not named as web processes.
    for (pid_t pid : before) kill(pid, SIGKILL);
}

TEST(WebProcessRecovery, AKilledPageIsReloadedAndItsBridgeAnswers) {
    Probe probe;
    ::testing::internal::CaptureStderr();
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        EXPECT_EQ(s.call(invoke_script("test_echo", "{n: 1}")), R"(resolved:{"n":1})");

        LoadCounter loads(s.view());
        for (std::size_t reload = 1; reload <= kMaxReloadsPerMinute; ++reload) {
            kill_page_process(s);
            ASSERT_TRUE(s.spin_until([&] { return loads.finished == static_cast<int>(reload); }, 15))
                << "no reload after kill " << reload;
            EXPECT_EQ(s.call("return String(window.marked);"), "undefined");
            EXPECT_EQ(s.call("return location.href;"), kStartPage);
            // A new document under the same key: the bridge answers it.
            EXPECT_EQ(s.call(invoke_script("test_echo", "{n: " + std::to_string(reload + 1) + "}")),
                      "resolved:{\"n\":" + std::to_string(reload + 1) + "}");
        }

        // One more within the minute: the reload waits.
        kill_page_process(s);
        s.spin_until([] { return false; }, 2);
        EXPECT_EQ(loads.finished, static_cast<int>(kMaxReloadsPerMinute));
        s.app().exit(0);
    });
    const std::string log = ::testing::internal::GetCapturedStderr();
    std::size_t reloading = 0;
    for (auto at = log.find("the page of window main crashed or was killed: reloading it\n"); at != std::string::npos;
         at = log.find("the page of window main crashed or was killed: reloading it\n", at + 1))
        ++reloading;
    EXPECT_EQ(reloading, kMaxReloadsPerMinute) << log;
    EXPECT_THAT(log, HasSubstr("the page of window main crashed or was killed: reloading it in "));
    EXPECT_THAT(log, HasSubstr(" s (3 reloads in the last minute)\n"));
}

}  // namespace
}  // namespace corvane::shell::testing
