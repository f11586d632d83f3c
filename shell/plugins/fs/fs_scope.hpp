// The paths the page may reach through the file-system commands. It starts
// empty and grows by what the user hands over: files and folders picked in a
// dialog, files and folders dropped onto a window. The dialog and file-system
// plugins share one scope, given to both when the application is assembled.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace corvane::shell::plugins {

// How a path is admitted: as a file handed over itself, or as something
// below (or at) a folder handed over whole.
enum class Admission { picked_file, inside_folder };

class FsScope {
public:
    // Only absolute paths are taken; each is held in its canonical form, so a
    // later check compares the file system's own answer and not spelling.
    void allow_file(std::string_view path);
    void allow_folder(std::string_view path);
    // For a canonical path (see canonical_path): how it is admitted, or
    // nothing when it is not.
    std::optional<Admission> admits(const std::string& canonical) const;

private:
    std::set<std::string, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
};

// The path as the file system resolves it: absolute, every symbolic link,
// "." and ".." resolved, no repeated or trailing separator. The part that does
// not exist yet is kept as written, normalised. Nothing when the path is
// relative, empty or holds a NUL byte.
std::optional<std::string> canonical_path(std::string_view path);

}  // namespace corvane::shell::plugins
