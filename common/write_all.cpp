/*
 * Calls write() until every byte is out, retrying on EINTR and moving past short writes; any other
 * error stops it and leaves errno set.
 */
#include "common/write_all.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace corvane {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace corvane
