// A program the whole-process benchmark starts: in a process group of its
// own, in an environment of its own, and stopped together with every process
// it started (the web view's processes among them).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/expected.hpp"

namespace corvane::bench {

// Makes this process the one that orphaned descendants of its children are
// handed to, so that stopping a program can wait for all of them.
Expected<void> adopt_orphaned_descendants();

class StartedProgram {
public:
    // Standard output goes to the null device, standard error to `log_path`.
    static Expected<std::unique_ptr<StartedProgram>> start(const std::vector<std::string>& argv,
                                                           const std::vector<std::string>& environment,
                                                           const std::string& log_path);
    ~StartedProgram() { stop(); }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The program and everything it started that still runs.
    std::vector<pid_t> tree() const;
    // Memory of each process of the tree, in KiB, from its smaps_rollup: the
    // proportional set size (shared pages divided among their users), and
    // the private part alone, which other programs on the machine sharing
    // the same libraries do not change.
    struct ProcessMemory {
        pid_t pid;
        std::string name;
        std::uint64_t pss_kib;
        std::uint64_t private_kib;
    };
    Expected<std::vector<ProcessMemory>> tree_memory() const;
    // Terminates the process group and every process of the tree, kills
    // what is left after a grace period, and waits until all are gone.
    void stop();

private:
    explicit StartedProgram(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    bool stopped_ = false;
};

}  // namespace corvane::bench
