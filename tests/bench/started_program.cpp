/*
 * Starts a program through posix_spawn in a process group of its own, finds every descendant by
 * scanning the parent links in /proc, reads their memory from smaps_rollup, and stops them all.
 * tree() walks a parent-to-children map breadth first from the started pid, and both tree_memory()
 * and stop() work on the list it returns. stop() sends SIGTERM to the group and to each listed
 * pid, sends SIGKILL after the grace period, and reaps ended children while it waits. Once stop()
 * has run, tree() returns an empty list, so the destructor and repeated calls do nothing.
 */
#include "tests/bench/started_program.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace corvane::bench {
namespace {

using Clock = std::chrono::steady_clock;
// How long SIGTERM is given before stop() sends SIGKILL.
constexpr auto kGracePeriod = std::chrono::seconds(5);
// How long stop() waits after SIGKILL; afterwards it marks the program stopped whatever is left.
constexpr auto kKillWait = std::chrono::seconds(5);

// Parent of every process on the system, from /proc/<pid>/stat.
std::multimap<pid_t, pid_t> children_by_parent() {
    // Keyed by parent pid with one entry per child. It stays empty when /proc cannot be opened.
    std::multimap<pid_t, pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        // Only entries whose whole name is a positive decimal number are processes: "self" fails
        // the number test and "12a" leaves end on 'a'.
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        // A process that ended between readdir and this open gives no line and is skipped.
        if (!std::getline(stat, line)) continue;
        // The command name stands in parentheses and may hold any byte.
        const auto name_end = line.rfind(')');
        // Searching from the end finds the real closing parenthesis: in "12 (a) b) S 1 ..." the
        // last ')' comes before " S 1", so the state read is S and the parent is 1.
        if (name_end == std::string::npos) continue;
        std::istringstream rest(line.substr(name_end + 1));
        char state = 0;
        long parent = 0;
        if (rest >> state >> parent) children.emplace(static_cast<pid_t>(parent), static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return children;
}

// Only ESRCH counts as gone. An ended but unreaped process still answers kill with success, and
// EPERM also counts as present.
bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// waitpid(-1) collects every ended child of this process without blocking, not only those of the
// tree, so reaped zombies stop answering kill(pid, 0).
void reap_finished() {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Reaps, then checks every pid, then tests the deadline, so one last check always follows the
// limit. Polls every 5 ms and returns false if any pid remains after the deadline.
bool wait_until_gone(const std::vector<pid_t>& pids, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        reap_finished();
        bool all_gone = true;
        for (const pid_t pid : pids) all_gone = all_gone && gone(pid);
        if (all_gone) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// kill(-group) reaches the group whose id is the started pid, and the per-pid loop reaches
// descendants that moved to another group. Errors, such as for pids already gone, are ignored.
void signal_all(pid_t group, const std::vector<pid_t>& pids, int signal) {
    ::kill(-group, signal);
    for (const pid_t pid : pids) ::kill(pid, signal);
}

}  // namespace

// Sets PR_SET_CHILD_SUBREAPER on this process and returns the errno text when prctl fails.
Expected<void> adopt_orphaned_descendants() {
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return make_error(std::string("cannot adopt orphaned descendants: ") + std::strerror(errno));
    return {};
}

Expected<std::unique_ptr<StartedProgram>> StartedProgram::start(const std::vector<std::string>& argv,
                                                                const std::vector<std::string>& environment,
                                                                const std::string& log_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output both go to /dev/null. Standard error goes to log_path, created or
    // truncated with mode 0600.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // POSIX_SPAWN_SETPGROUP with group 0 makes the child lead a new group whose id equals its pid,
    // which is what kill(-pid_) in signal_all relies on.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> args;
    // posix_spawn takes non-const char pointers. The strings belong to the caller's vectors, which
    // outlive the call.
    for (const auto& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    // args[0] is also the path: posix_spawn does not search PATH, so argv must be non-empty and
    // begin with the path of the executable.
    const int failed = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, hence strerror(failed).
    if (failed != 0) return make_error("cannot start " + argv.front() + ": " + std::strerror(failed));
    return std::unique_ptr<StartedProgram>(new StartedProgram(pid));
}

// found grows while it is scanned, so the loop uses an index; iterators would be invalidated by
// push_back. For example, pid 100 with children 101 and 102, where 101 has child 103, gives 100,
// 101, 102, 103. Processes started after the /proc scan are missing.
std::vector<pid_t> StartedProgram::tree() const {
    if (stopped_) return {};
    const auto children = children_by_parent();
    std::vector<pid_t> found{pid_};
    for (std::size_t next = 0; next < found.size(); ++next) {
        const auto [first, last] = children.equal_range(found[next]);
        for (auto it = first; it != last; ++it) found.push_back(it->second);
    }
    return found;
}

Expected<std::vector<StartedProgram::ProcessMemory>> StartedProgram::tree_memory() const {
    std::vector<ProcessMemory> memory;
    for (const pid_t pid : tree()) {
        const std::string folder = "/proc/" + std::to_string(pid);
        std::ifstream rollup(folder + "/smaps_rollup");
        if (!rollup) {
            // A process that ended between the scan and this open is skipped. Any other unreadable
            // rollup, such as one denied by permissions, fails the whole call.
            if (gone(pid)) continue;
            return make_error("cannot read the memory of process " + std::to_string(pid));
        }
        ProcessMemory process{pid, "", 0, 0};
        std::ifstream comm(folder + "/comm");
        // The name stays empty when comm cannot be read.
        std::getline(comm, process.name);
        // A process that has ended but is not yet reaped has an empty rollup
        // and no memory left to count.
        for (std::string line; std::getline(rollup, line);) {
            // The value follows the colon: for "Pss:   1234 kB", stoull skips the spaces and stops
            // at " kB", giving 1234.
            const auto kib = [&line] { return std::stoull(line.substr(line.find(':') + 1)); };
            // rfind(prefix, 0) == 0 is a prefix test. Private_Clean 300 plus Private_Dirty 700
            // gives private_kib 1000.
            if (line.rfind("Pss:", 0) == 0) process.pss_kib = kib();
            else if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
                process.private_kib += kib();
        }
        memory.push_back(std::move(process));
    }
    return memory;
}

void StartedProgram::stop() {
    if (stopped_) return;
    // The list is fixed once before signalling, because ending processes lose their parent links
    // and would fall out of a later scan.
    const std::vector<pid_t> pids = tree();
    signal_all(pid_, pids, SIGTERM);
    if (!wait_until_gone(pids, kGracePeriod)) {
        signal_all(pid_, pids, SIGKILL);
        wait_until_gone(pids, kKillWait);
    }
    // Set even when some pids outlived the SIGKILL wait, so the tree is never signalled again.
    stopped_ = true;
}

}  // namespace corvane::bench
