// Replacing a file's content so that a reader sees the old content or the
// new, never a part: the text goes to a temporary file beside the target,
// is flushed to disk, and is renamed over the target. On any failure the
// target is untouched and the temporary file is gone.
#pragma once

#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane {

Expected<void> write_file_atomically(const std::string& path, std::string_view content, unsigned mode = 0644);

}  // namespace corvane
