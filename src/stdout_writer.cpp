#include "src/stdout_writer.hpp"

#include <cstdio>

#include <unistd.h>

#include "common/write_all.hpp"

namespace corvane::app {

bool write_stdout(std::string_view text) {
    // Anything still buffered by stdio was written earlier; keep it first.
    std::fflush(stdout);
    return write_all(STDOUT_FILENO, text);
}

}  // namespace corvane::app
