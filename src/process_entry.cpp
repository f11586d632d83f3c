#include "src/process_entry.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace corvane::app {

void ensure_standard_streams_open() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is taken, which is this one when the ones
        // below it are open; otherwise move it into place.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) std::abort();
        if (opened != fd) {
            if (::dup2(opened, fd) < 0) std::abort();
            ::close(opened);
        }
    }
}

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

void name_main_thread() {
#if defined(__linux__)
    ::prctl(PR_SET_NAME, "main", 0, 0, 0);
#elif defined(__APPLE__)
    pthread_setname_np("main");
#else
    pthread_setname_np(pthread_self(), "main");
#endif
}

}  // namespace corvane::app
