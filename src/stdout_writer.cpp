#include "src/stdout_writer.hpp"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace corvane::app {

bool write_stdout(std::string_view text) {
    // Anything still buffered by stdio was written earlier; keep it first.
    std::fflush(stdout);
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace corvane::app
