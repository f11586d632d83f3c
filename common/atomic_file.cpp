#include "common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane {
namespace {

Error system_error(const std::string& what, const std::string& path) {
    return make_error(what + " " + path + ": " + std::strerror(errno));
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void adopt(int fd) { fd_ = fd; }
    Expected<void> close() {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) return system_error("cannot close", path_);
        return {};
    }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

Expected<void> write_file_atomically(const std::string& path, std::string_view content, unsigned mode) {
    std::vector<char> name(path.begin(), path.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return system_error("cannot create a temporary file beside", path);
    TemporaryFile temporary(name.data());
    temporary.adopt(fd);
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return system_error("cannot set the mode of", temporary.path());

    for (std::size_t written = 0; written < content.size();) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return system_error("cannot write", temporary.path());
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return system_error("cannot flush", temporary.path());
    if (auto closed = temporary.close(); !closed) return closed;
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return system_error("cannot replace", path);
    temporary.keep();
    return {};
}

}  // namespace corvane
