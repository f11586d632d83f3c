// The entry's preparations change the whole process, so each case runs in a
// forked child that reports through its exit status.
#include "src/process_entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::app {
namespace {

// Runs the check in a child; its exit status is 0 on success, else the step that failed.
int in_child(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(check());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool is_null_device_read_write(int fd) {
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), target, sizeof target - 1) < 0) return false;
    return std::strcmp(target, "/dev/null") == 0 && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
}

class StandardStreams : public testing::TestWithParam<std::vector<int>> {};

TEST_P(StandardStreams, ClosedOnesAreReopenedOnTheNullDeviceOthersAreKept) {
    const std::vector<int> closed = GetParam();
    const int status = in_child([&] {
        // Give each stream that stays open a file of its own, to see it kept.
        struct stat kept[3] = {};
        for (int fd = 0; fd <= 2; ++fd) {
            const bool closing = std::find(closed.begin(), closed.end(), fd) != closed.end();
            if (closing) {
                ::close(fd);
            } else {
                const int own_file = ::open("/proc/self/exe", O_RDONLY);
                ::dup2(own_file, fd);
                ::close(own_file);
                ::fstat(fd, &kept[fd]);
            }
        }
        ensure_standard_streams_open();
        for (int fd = 0; fd <= 2; ++fd) {
            const bool closing = std::find(closed.begin(), closed.end(), fd) != closed.end();
            if (::fcntl(fd, F_GETFD) == -1) return 10 + fd;
            if (closing && !is_null_device_read_write(fd)) return 20 + fd;
            struct stat now = {};
            ::fstat(fd, &now);
            if (!closing && (now.st_ino != kept[fd].st_ino || now.st_dev != kept[fd].st_dev)) return 30 + fd;
        }
        // A file opened now must not land on a standard stream.
        const int next = ::open("/dev/null", O_RDONLY);
        return next > 2 ? 0 : 40;
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(ProcessEntry, StandardStreams,
                         testing::Values(std::vector<int>{}, std::vector<int>{0}, std::vector<int>{1},
                                         std::vector<int>{2}, std::vector<int>{1, 2}, std::vector<int>{0, 2},
                                         std::vector<int>{0, 1, 2}));

TEST(ProcessEntry, BrokenPipeBecomesAnErrorInsteadOfEndingTheProcess) {
    const int status = in_child([] {
        ignore_broken_pipe();
        int ends[2];
        if (::pipe(ends) != 0) return 1;
        ::close(ends[0]);
        const ssize_t written = ::write(ends[1], "x", 1);
        return written == -1 && errno == EPIPE ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(ProcessEntry, NamesTheMainThreadMain) {
    const int status = in_child([] {
        name_main_thread();
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        return std::strcmp(name, "main") == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace corvane::app
