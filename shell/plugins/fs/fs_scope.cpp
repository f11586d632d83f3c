/*
 * Keeps the scope as two sets of canonical paths: single files, and folders that admit everything
 * at or below them. Both the granted paths and the paths that admits is asked about go through
 * canonical_path, so admission is plain string comparison on the file system's resolved form.
 * Paths that cannot be canonicalised are never stored.
 */
#include "shell/plugins/fs/fs_scope.hpp"

#include <filesystem>
#include <system_error>

namespace corvane::shell::plugins {
namespace {

bool is_at_or_below(const std::string& path, const std::string& folder) {
    // The root folder admits every absolute path.
    if (folder == "/") return true;
    // The separator check keeps "/home/a" from admitting "/home/ab" while it still admits
    // "/home/a/b".
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

}  // namespace

std::optional<std::string> canonical_path(std::string_view path) {
    // Relative paths, empty paths and paths holding a NUL byte are refused before the file system
    // is asked.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code error;
    std::string resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error).string();
    if (error || resolved.empty() || resolved.front() != '/') return std::nullopt;
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    return resolved;
}

void FsScope::allow_file(std::string_view path) {
    // A path that fails canonicalisation is silently dropped, not stored.
    if (auto canonical = canonical_path(path)) files_.insert(std::move(*canonical));
}

void FsScope::allow_folder(std::string_view path) {
    if (auto canonical = canonical_path(path)) folders_.insert(std::move(*canonical));
}

std::optional<Admission> FsScope::admits(const std::string& canonical) const {
    // Folders are checked before files, so a path that is both picked and inside a granted folder
    // counts as inside_folder and gets the hard-link rule.
    for (const auto& folder : folders_)
        if (is_at_or_below(canonical, folder)) return Admission::inside_folder;
    if (files_.contains(canonical)) return Admission::picked_file;
    return std::nullopt;
}

}  // namespace corvane::shell::plugins
