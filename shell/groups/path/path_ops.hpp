// Lexical path operations for the path group. None touches the file system
// or the working directory; all use "/" as the separator. An empty path is an
// error everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"

namespace corvane::shell {

// The last component, trailing separators ignored ("a/b/" gives "b"); with
// `ext` ("txt" or ".txt") that suffix is removed when something remains.
Expected<std::string> path_basename(std::string_view path, std::optional<std::string_view> ext = std::nullopt);
// Everything before the last component ("/a/b" gives "/a", "/a" gives "/");
// a lone relative component or the root has no parent and is an error.
Expected<std::string> path_dirname(std::string_view path);
// The last component's extension without its dot ("a.tar.gz" gives "gz");
// a name without one, or a dot file like ".profile", is an error.
Expected<std::string> path_extname(std::string_view path);
Expected<bool> path_is_absolute(std::string_view path);
// "." and ".." resolved lexically, repeated and trailing separators dropped;
// ".." above the root stays at the root, above a relative start it is kept.
Expected<std::string> path_normalize(std::string_view path);
// The parts joined with "/" and normalized; empty parts are skipped and an
// absolute part is joined like any other ("a" + "/b" gives "a/b").
Expected<std::string> path_join(const std::vector<std::string>& parts);
// From the last absolute part on, joined and normalized: an absolute part
// starts again at the root. Without an absolute part it is an error rather
// than a guess at a working directory.
Expected<std::string> path_resolve(const std::vector<std::string>& parts);

}  // namespace corvane::shell
