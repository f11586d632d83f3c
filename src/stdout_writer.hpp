// Plain log lines on standard output.
#pragma once

#include <string_view>

namespace corvane::app {

// Writes the text to standard output in one write (continuing only after a
// partial write) so that concurrent writers never split a line. Returns false
// when standard output is closed or its reader has gone; callers may ignore it,
// a lost log line is not worth stopping for.
bool write_stdout(std::string_view text);

}  // namespace corvane::app
