// Whole-process start-up: from spawning a program under the current display
// until its start line appears on its standard output. The program is then
// terminated outside the measured time. The baseline is a plain GTK window
// of our own, so the ratio shows what the shell and its web view add.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "src/setup_app.hpp"
#include "src/unique_fd.hpp"

// The POSIX process environment, copied by child_environment.
extern char** environ;

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

// Limit from spawning to the start line; past it wait_for_line fails and the benchmark is skipped.
constexpr auto kStartDeadline = std::chrono::seconds(30);
// How long Child::end waits after SIGTERM before it sends SIGKILL.
constexpr auto kEndDeadline = std::chrono::seconds(10);

// A folder for the child's home and caches, removed with everything in it.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        // mkdtemp replaces XXXXXX in place and creates the folder with mode 0700. On failure path_
        // stays empty, which time_start_up tests.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryHome() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// This process's environment with the child's own home and folders in place.
std::vector<std::string> child_environment(const std::string& home) {
    // Each listed name is dropped from the inherited environment and appended with its new value,
    // so no name appears twice; HOME=/root, for example, becomes HOME=<temporary folder>.
    // GDK_BACKEND forces X11 and NO_AT_BRIDGE=1 keeps GTK off the accessibility bus.
    const std::vector<std::pair<std::string, std::string>> replaced = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_CACHE_HOME", home + "/cache"},
        {"XDG_DATA_HOME", home + "/data"},
        {"GDK_BACKEND", "x11"},
        {"NO_AT_BRIDGE", "1"},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // An entry without '=' gives npos, so the whole text becomes its name.
        const std::string name = text.substr(0, text.find('='));
        bool kept = true;
        for (const auto& [replaced_name, value] : replaced) kept = kept && name != replaced_name;
        if (kept) environment.push_back(text);
    }
    for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
    return environment;
}

// One started child; terminated and reaped when it goes out of scope.
class Child {
public:
    Child(pid_t pid, app::UniqueFd output) : pid_(pid), output_(std::move(output)) {}
    ~Child() { end(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int output() const { return output_.get(); }

    // Sends SIGTERM, then polls waitpid every 5 ms. After kEndDeadline it sends SIGKILL and blocks
    // until the child is reaped. pid_ becomes -1, so the destructor's call after an explicit end()
    // does nothing.
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + kEndDeadline;
        int status = 0;
        // waitpid with WNOHANG returns 0 while the child runs; a reaped pid or an error leaves the
        // loop.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(5000);
        }
        pid_ = -1;
    }

private:
    pid_t pid_;
    app::UniqueFd output_;
};

Expected<std::unique_ptr<Child>> spawn(const std::string& program, const std::vector<std::string>& environment) {
    int pipe_fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child. The dup2 onto standard output is a copy
    // without that flag, so the child keeps only its standard output.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return make_error("no pipe");
    app::UniqueFd read_end(pipe_fds[0]);
    app::UniqueFd write_end(pipe_fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // The program gets no arguments beyond its own path. With null attributes it stays in this
    // process's group.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return make_error("cannot start " + program);
    return std::make_unique<Child>(pid, std::move(read_end));
}

// Reads the child's output until a whole line equal to `line` has come.
Expected<void> wait_for_line(int fd, const std::string& line, Clock::time_point deadline) {
    std::string seen;
    char buffer[4096];
    for (;;) {
        // The whole collected output is rescanned on each pass. A line matches only when it equals
        // line exactly and ends with a newline: "ready" matches "x\nready\n" but not "ready"
        // without a newline or "ready!\n".
        for (std::size_t start = 0, end; (end = seen.find('\n', start)) != std::string::npos; start = end + 1)
            if (seen.compare(start, end - start, line) == 0) return {};
        // Remaining time in whole milliseconds, passed to poll as its timeout so the loop wakes by
        // the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return make_error("no start line in time");
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left)) < 0) return make_error("poll failed");
        // No events means poll timed out; the loop goes back to the deadline check.
        if (watched.revents == 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read of 0 is end of file: no writer of the pipe is left.
        if (got == 0) return make_error("the program ended before its start line");
        if (got < 0) {
            if (errno == EINTR) continue;
            return make_error("reading the program's output failed");
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
}

// Skips without a display or a home folder. One home and one environment serve every iteration, so
// later starts find the files earlier ones left. The time covers spawning through the start line,
// and the child is ended after elapsed is taken.
void time_start_up(benchmark::State& state, const std::string& program, const std::string& line) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set; start-up needs a display (run under xvfb-run -a)");
        return;
    }
    const TemporaryHome home;
    if (home.path().empty()) {
        state.SkipWithError("no temporary home folder");
        return;
    }
    const auto environment = child_environment(home.path());
    for (auto _ : state) {
        const auto started = Clock::now();
        auto child = spawn(program, environment);
        if (!child) {
            state.SkipWithError(child.error().c_str());
            return;
        }
        auto seen = wait_for_line((*child)->output(), line, started + kStartDeadline);
        const auto elapsed = Clock::now() - started;
        if (!seen) {
            state.SkipWithError(seen.error().c_str());
            return;
        }
        // UseManualTime makes this value, in seconds, the iteration's time.
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        (*child)->end();
    }
}

void BM_BaselinePlainWindowStartUp(benchmark::State& state) {
    time_start_up(state, CORVANE_PLAIN_WINDOW, "plain window mapped");
}
// Five iterations timed by hand and reported in milliseconds.
BENCHMARK(BM_BaselinePlainWindowStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PosStartUp(benchmark::State& state) {
    std::string line = app::start_line();
    // wait_for_line compares text without the line's newline, so a trailing one is removed.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    time_start_up(state, CORVANE_POS_PROGRAM, line);
}
BENCHMARK(BM_PosStartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
