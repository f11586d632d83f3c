/*
 * Each operation works on the path text with "/" as the only separator. basename and dirname cut
 * at the last slash once trailing slashes are trimmed, and extname is built on basename.
 * normalize, join and resolve all end in normal_form, which runs std::filesystem's
 * lexically_normal and then drops trailing slashes.
 */
#include "shell/groups/path/path_ops.hpp"

#include <filesystem>

namespace corvane::shell {
namespace {

namespace fs = std::filesystem;

Error empty_path() { return make_error("path must not be empty"); }

std::string ticked(std::string_view path) { return "`" + std::string(path) + "`"; }

// The path without trailing separators; the root stays "/".
std::string_view trimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

std::string normal_form(const fs::path& path) {
    // lexically_normal keeps a trailing separator ("a/b/" stays "a/b/"), so the loop below strips
    // it to "a/b", and an empty result is answered as ".".
    std::string text = path.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text.empty() ? "." : text;
}

}  // namespace

Expected<std::string> path_basename(std::string_view path, std::optional<std::string_view> ext) {
    if (path.empty()) return empty_path();
    const std::string_view trim = trimmed(path);
    // After trimming, "/" and "///" both come here, since the root has no name to return.
    if (trim == "/") return make_error("path " + ticked(path) + " has no final component");
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is taken; "a/b/"
    // trims to "a/b", the slash is at 1, and substr(2) gives "b".
    std::string name(trim.substr(trim.rfind('/') + 1));
    if (ext && !ext->empty()) {
        const std::string suffix = ext->front() == '.' ? std::string(*ext) : "." + std::string(*ext);
        // The strict size check keeps a name that is only the suffix: with "txt", "notes.txt"
        // gives "notes" but ".txt" stays ".txt".
        if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    }
    return name;
}

Expected<std::string> path_dirname(std::string_view path) {
    if (path.empty()) return empty_path();
    const std::string_view trim = trimmed(path);
    const auto slash = trim.rfind('/');
    if (trim == "/" || slash == std::string_view::npos)
        return make_error("path " + ticked(path) + " has no parent directory");
    // The slash at 0 means the parent is the root. Otherwise the prefix is trimmed again, so
    // "a//b" cuts to "a/" and gives "a", and "//a" cuts to "/" and keeps it.
    return std::string(slash == 0 ? "/" : trimmed(trim.substr(0, slash)));
}

Expected<std::string> path_extname(std::string_view path) {
    auto name = path_basename(path);
    // Basename's failure is passed on unchanged, so an empty path or the root reports basename's
    // message.
    if (!name) return name;
    const auto dot = name->rfind('.');
    // dot == 0 rejects dot files such as ".profile", and a final dot rejects "a."; "a.tar.gz"
    // finds its last dot and gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name->size())
        return make_error("path " + ticked(path) + " has no extension");
    return name->substr(dot + 1);
}

Expected<bool> path_is_absolute(std::string_view path) {
    if (path.empty()) return empty_path();
    // Only the first character counts: "/a" is absolute, while "./a" and "a/b" are not.
    return path.front() == '/';
}

Expected<std::string> path_normalize(std::string_view path) {
    if (path.empty()) return empty_path();
    return normal_form(fs::path(path));
}

Expected<std::string> path_join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        // Skipping empty parts keeps a leading "" from putting a "/" in front, which would make
        // {"", "a"} come out as the absolute "/a".
        if (part.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    // Reached when parts is empty or every part is empty.
    if (joined.empty()) return make_error("join needs at least one non-empty path");
    return normal_form(fs::path(joined));
}

Expected<std::string> path_resolve(const std::vector<std::string>& parts) {
    fs::path resolved;
    for (const auto& part : parts)
        if (!part.empty()) resolved /= part;  // an absolute part replaces what came before
    if (resolved.empty()) return make_error("resolve needs at least one non-empty path");
    // Example: {"a", "b"} resolves to the relative "a/b" and is rejected with "a/b" in the
    // message.
    if (!resolved.is_absolute())
        return make_error("resolve needs an absolute path among its parts, got " + ticked(resolved.generic_string()));
    return normal_form(resolved);
}

}  // namespace corvane::shell
