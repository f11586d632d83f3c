#include "tests/app/stdout_capture.hpp"

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace corvane::test {

std::string capture_stdout(const std::function<void()>& code) {
    // Whatever the test framework buffered belongs to the real stdout.
    std::fflush(stdout);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);

    code();

    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);  // drops the last write end: the pipe ends
    ::close(saved);
    std::string written;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    return written;
}

}  // namespace corvane::test
