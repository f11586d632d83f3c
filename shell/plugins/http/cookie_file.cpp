/*
 * Checks and readies the cookie store file before the transport is handed it. prepare_cookie_file
 * creates the folder and file, reads the file through a Descriptor that closes it on every return,
 * and runs check_cookie_text over the text. Any read or format failure renames the file aside and
 * creates an empty one in its place.
 */
#include "shell/plugins/http/cookie_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace corvane::shell::plugins {
namespace {

// Cookie files this large are not ours to read.
constexpr off_t kMaxCookieFileBytes = 16 * 1024 * 1024;

// Owns one descriptor and closes it when destroyed. Copying is deleted so the descriptor is closed
// at most once, and a negative value is never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads errno, so it must be called right after the failing system call, before anything else can
// change errno.
Error system_error(const std::string& what, const std::string& path) {
    return make_error(what + " " + path + ": " + std::strerror(errno));
}

Expected<int> open_for_append(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the path is a symbolic link, and O_CREAT makes a missing
    // file with mode 0600, readable only by its owner.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return system_error("cannot open the cookie file", path);
    return fd;
}

// Reads with pread from offset 0, so the append-mode file position does not matter. The size is
// checked before reading and again as bytes arrive, which also catches a file that grows after
// fstat. EINTR retries the same offset.
Expected<std::string> read_all(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return system_error("cannot read the cookie file", path);
    if (!S_ISREG(info.st_mode)) return make_error("the cookie file " + path + " is not a regular file");
    if (info.st_size > kMaxCookieFileBytes) return make_error("the cookie file " + path + " is too large");
    std::string text;
    char buffer[8192];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return system_error("cannot read the cookie file", path);
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
        if (at > kMaxCookieFileBytes) return make_error("the cookie file " + path + " is too large");
    }
    return text;
}

}  // namespace

// Numbers lines from 1, counting comments and blank lines, and accepts a final line with no
// newline. For example "#HttpOnly_.a.com\tTRUE\t/\tFALSE\t0\tn\tv" loses its prefix, has six tabs
// and so seven fields, and passes.
Expected<void> check_cookie_text(std::string_view text) {
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // This prefix is 10 characters long and marks a cookie rather than a comment, so it must
        // be tested before the '#' rule.
        if (line.starts_with("#HttpOnly_")) line.remove_prefix(10);
        else if (line.empty() || line.front() == '#') continue;
        std::size_t fields = 1;
        for (const char c : line) fields += c == '\t';
        if (fields != 7) return make_error("line " + std::to_string(number) + " is not a cookie");
    }
    return {};
}

Expected<void> prepare_cookie_file(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) return make_error("cannot create the cache folder for " + path + ": " + error.message());
    auto fd = open_for_append(path);
    if (!fd) return fd.failure();
    Descriptor file(*fd);
    auto text = read_all(file.get(), path);
    // A failed read (not a regular file, too large, an I/O error) and a failed check both reach
    // the set-aside path below.
    if (text) {
        auto checked = check_cookie_text(*text);
        if (checked) return {};
        // The check's error replaces the text so the message below can print it.
        text = checked.failure();
    }
    std::fprintf(stderr, "cookie store %s is damaged (%s); it is kept as %s.damaged and the store starts empty\n",
                 path.c_str(), text.error().c_str(), path.c_str());
    // When the rename fails the original file stays in place and no new file is made.
    if (::rename(path.c_str(), (path + ".damaged").c_str()) != 0) return system_error("cannot set aside", path);
    // Only creates the empty file; the descriptor is closed at once by replacement going out of
    // scope.
    auto fresh = open_for_append(path);
    if (!fresh) return fresh.failure();
    Descriptor replacement(*fresh);
    return {};
}

}  // namespace corvane::shell::plugins
