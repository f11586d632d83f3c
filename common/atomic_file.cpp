/*
 * Replaces a file's content through a randomly named temporary file in the same folder, which is
 * written, fsynced and then renamed over the target. write_file_atomically splits the path, opens
 * the folder and turns a nonzero errno from replace_file_at into an error message. TemporaryFile
 * pairs the temporary name with its descriptor, so an early return closes and unlinks the file
 * unless the rename succeeded.
 */
#include "common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "common/unique_fd.hpp"
#include "common/write_all.hpp"

namespace corvane {
namespace {

constexpr int kTemporaryNameAttempts = 16;

std::string temporary_name() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = ".corvane-write-";
    // Twelve draws from the 36 letters and digits give 36^12 possible names; the minus one leaves
    // out the terminating null that sizeof counts.
    for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(int folder, std::string name, UniqueFd fd) : folder_(folder), name_(std::move(name)), fd_(std::move(fd)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        fd_.reset();
        if (!kept_) ::unlinkat(folder_, name_.c_str(), 0);
    }
    int fd() const { return fd_.get(); }
    // Closed first: a close can report a failed write-back.
    bool rename_to(const std::string& target) {
        // release() has already given up ownership even when this close fails, so the destructor
        // never closes the descriptor again and still unlinks the file.
        if (::close(fd_.release()) != 0) return false;
        kept_ = ::renameat(folder_, name_.c_str(), folder_, target.c_str()) == 0;
        return kept_;
    }

private:
    int folder_;
    std::string name_;
    UniqueFd fd_;
    bool kept_ = false;
};

}  // namespace

int replace_file_at(int folder, const std::string& name, std::string_view content, std::optional<unsigned> mode) {
    const auto create_mode = static_cast<mode_t>(mode.value_or(0666));
    std::optional<TemporaryFile> temporary;
    // O_EXCL makes a name that is already taken fail with EEXIST, which only moves on to the next
    // candidate; any other open error returns at once.
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !temporary; ++attempt) {
        std::string candidate = temporary_name();
        UniqueFd fd(::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode));
        if (fd) temporary.emplace(folder, std::move(candidate), std::move(fd));
        else if (errno != EEXIST) return errno;
    }
    if (!temporary) return EEXIST;
    // The umask narrows what openat gave; a mode asked for holds as it is.
    if (mode && ::fchmod(temporary->fd(), create_mode) != 0) return errno;
    // The content is flushed before the rename, so the target name never points at unflushed data.
    if (!write_all(temporary->fd(), content) || ::fsync(temporary->fd()) != 0) return errno;
    if (!temporary->rename_to(name)) return errno;
    return 0;
}

Expected<void> write_file_atomically(const std::string& path, std::string_view content, unsigned mode) {
    const auto slash = path.rfind('/');
    // "a/b.txt" gives folder "a" and name "b.txt", "/etc" gives "/" and "etc", and a bare "x" uses
    // the current folder ".".
    const std::string folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const UniqueFd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int failure = folder ? replace_file_at(folder.get(), name, content, mode) : errno;
    if (failure != 0) return make_error("cannot write " + path + ": " + std::strerror(failure));
    return {};
}

}  // namespace corvane
