/*
 * Carries out the checked file operations on a canonical path. open_parent walks from "/" one
 * component at a time with O_PATH and O_NOFOLLOW descriptors and returns the parent folder's
 * descriptor and the final name. Existence checks, reads and writes then act through that
 * descriptor with *at calls, so a link swapped in after the scope check cannot redirect them.
 * Errors are mapped so that ELOOP and ENOTDIR become forbidden and ENOENT becomes not_found. A
 * read is bounded in size and must be UTF-8, and a write hands off to replace_file_at, keeping the
 * old file's mode.
 */
#include "shell/plugins/fs/text_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/atomic_file.hpp"
#include "common/unique_fd.hpp"

namespace corvane::shell::plugins {
namespace {

Error forbidden(const std::string& shown) { return make_error(ErrorKind::forbidden, "forbidden path: " + shown); }

// The message ends with the system's text for the error number.
Error failed(const char* doing, const std::string& shown, int error_number) {
    return make_error(std::string("cannot ") + doing + " " + shown + ": " + std::strerror(error_number));
}

// ELOOP, or ENOTDIR where a folder was expected: something on the way was
// turned into a symbolic link (or a file) after the scope check.
Error open_error(const char* doing, const std::string& shown, int error_number) {
    if (error_number == ELOOP || error_number == ENOTDIR) return forbidden(shown);
    if (error_number == ENOENT) return make_error(ErrorKind::not_found, "no such file: " + shown);
    return failed(doing, shown, error_number);
}

// The folder that holds the target, open as a path-only descriptor, and the target's last
// component.
struct Parent {
    UniqueFd folder;
    std::string name;  // empty for the root itself
};

// Example: "/home/a/notes.txt" opens "home" and then "a" and gives that folder with the name
// "notes.txt". "/" gives the root with an empty name.
Expected<Parent> open_parent(const std::string& canonical, const std::string& shown, const char* doing) {
    UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return failed(doing, shown, errno);
    std::size_t start = 1;
    while (true) {
        const std::size_t end = canonical.find('/', start);
        if (end == std::string::npos) return Parent{std::move(folder), canonical.substr(start)};
        const std::string component = canonical.substr(start, end - start);
        start = end + 1;
        // Empty components, which repeated separators would produce, are skipped.
        if (component.empty()) continue;
        // A symbolic link or a non-folder on the way fails here with ELOOP or ENOTDIR, which
        // open_error reports as forbidden.
        UniqueFd next(::openat(folder.get(), component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return open_error(doing, shown, errno);
        // Only the newest folder's descriptor is kept from one step to the next.
        folder = std::move(next);
    }
}

// The library's dump throws type_error on invalid UTF-8, so a successful dump means the bytes are
// valid UTF-8.
bool is_utf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

}  // namespace

Expected<bool> path_exists(const std::string& canonical, const std::string& shown) {
    // The root always exists and has no parent to open.
    if (canonical == "/") return true;
    auto parent = open_parent(canonical, shown, "check");
    if (!parent) {
        // A missing folder on the way means the path does not exist, but a link on the way stays a
        // forbidden error.
        if (parent.error_kind() == ErrorKind::not_found) return false;
        return parent.failure();
    }
    struct stat status {};
    // The last component is not followed, so a dangling symbolic link still counts as existing.
    if (::fstatat(parent->folder.get(), parent->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return failed("check", shown, errno);
}

Expected<std::string> read_text(const std::string& canonical, const std::string& shown, ReadRules rules) {
    auto parent = open_parent(canonical, shown, "read");
    if (!parent) return parent.failure();
    // The root is a folder, and it is refused like any other non-regular file.
    if (parent->name.empty()) return make_error(ErrorKind::argument, "not a regular file: " + shown);
    // Non-blocking, so that opening a FIFO cannot stall the main loop; it is
    // refused right after as not a regular file.
    UniqueFd file(::openat(parent->folder.get(), parent->name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return open_error("read", shown, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failed("read", shown, errno);
    if (!S_ISREG(status.st_mode)) return make_error(ErrorKind::argument, "not a regular file: " + shown);
    // Any further name of the file could lie outside the granted folder.
    if (rules.refuse_hard_links && status.st_nlink > 1) return forbidden(shown);
    const std::string too_large = "file too large: " + shown + " (the limit is 16 MiB)";
    // Example: exactly 16777216 bytes passes, and one byte more is refused.
    if (static_cast<std::size_t>(status.st_size) > kMaxTextFileBytes) return make_error(ErrorKind::argument, too_large);

    std::string text;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A read cut short by a signal is simply retried.
            if (errno == EINTR) continue;
            return failed("read", shown, errno);
        }
        if (got == 0) break;
        // The file may have grown since fstat.
        if (text.size() + static_cast<std::size_t>(got) > kMaxTextFileBytes)
            return make_error(ErrorKind::argument, too_large);
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // UTF-8 is checked only once the whole file has been read, since a chunk may end in the middle
    // of a character.
    if (!is_utf8(text)) return make_error(ErrorKind::argument, "not UTF-8 text: " + shown);
    return text;
}

Expected<void> write_text_atomically(const std::string& canonical, const std::string& shown, std::string_view text) {
    auto parent = open_parent(canonical, shown, "write");
    if (!parent) return parent.failure();
    if (parent->name.empty()) return make_error(ErrorKind::argument, "not a regular file: " + shown);
    const int folder = parent->folder.get();

    std::optional<unsigned> mode;  // a file replaced keeps its mode
    struct stat status {};
    // The target is looked at without following links: a symbolic link there is refused, and so is
    // anything that is not a regular file.
    if (::fstatat(folder, parent->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode)) return forbidden(shown);
        if (!S_ISREG(status.st_mode)) return make_error(ErrorKind::argument, "not a regular file: " + shown);
        // Keeps the permission bits together with the setuid, setgid and sticky bits, and drops
        // the file type.
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed("write", shown, errno);
    }

    // replace_file_at gives 0 on success or an error number, which goes into the message.
    if (const int failure = replace_file_at(folder, parent->name, text, mode); failure != 0)
        return failed("write", shown, failure);
    return {};
}

}  // namespace corvane::shell::plugins
