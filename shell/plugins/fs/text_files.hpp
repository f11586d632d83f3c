// Reading and writing the page's text files without letting the path change
// under us: every folder on the way is opened one component at a time from
// the root, never through a symbolic link, and the file is used through the
// descriptor that was checked. Paths handed in are canonical (see
// canonical_path); `shown` is the path as the page wrote it, for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell::plugins {

// The most a read gives back: 16 MiB.
inline constexpr std::size_t kMaxTextFileBytes = 16 * 1024 * 1024;

struct ReadRules {
    // A file with further hard links may be a second name of a file outside
    // the scope; refused where only a folder admits the path.
    bool refuse_hard_links = false;
};

Expected<bool> path_exists(const std::string& canonical, const std::string& shown);
Expected<std::string> read_text(const std::string& canonical, const std::string& shown, ReadRules rules);
// Writes a temporary file beside the target, flushes it and renames it over
// the target: readers see the old content or the new, never a part. On any
// failure the old content stays and the temporary file is removed.
Expected<void> write_text_atomically(const std::string& canonical, const std::string& shown, std::string_view text);

}  // namespace corvane::shell::plugins
