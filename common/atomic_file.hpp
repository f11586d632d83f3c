// Replacing a file's content so that a reader sees the old content or the
// new, never a part: the text goes to a temporary file beside the target,
// is flushed to disk, and is renamed over the target. On any failure the
// target is untouched and the temporary file is gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane {

Expected<void> write_file_atomically(const std::string& path, std::string_view content, unsigned mode = 0644);

// The same by name inside a folder the caller holds open, so that no part of
// the path is looked up again on the way. With no `mode` a new file gets
// 0666 less the umask. Gives 0, or the errno of what failed.
int replace_file_at(int folder, const std::string& name, std::string_view content, std::optional<unsigned> mode);

}  // namespace corvane
