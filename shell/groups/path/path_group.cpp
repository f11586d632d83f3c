// The path group. Arguments and results:
//   basename          {path, ext?}          -> string
//   dirname           {path}                -> string
//   extname           {path}                -> string, without the dot
//   is_absolute       {path}                -> boolean
//   normalize         {path}                -> string
//   join              {paths: [string]}     -> string
//   resolve           {paths: [string]}     -> string, absolute
//   resolve_directory {directory, path?}    -> string, absolute
// `directory` is a base directory's number or name (shell/api/base_directories.hpp);
// `path`, relative, is joined under it.
#include <functional>
#include <map>

#include "shell/api/base_directories.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/groups/path/path_ops.hpp"

namespace corvane::shell {
namespace {

// Requires the key and an array of strings. A single non-string element fails the whole list, and
// an empty array gives an empty list.
Expected<std::vector<std::string>> read_string_list(const Request& request, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    if (!value->has_value()) return argument_error(request, key, "missing required key");
    if (!(*value)->is_array()) return argument_error(request, key, "expected an array of strings");
    std::vector<std::string> list;
    for (const auto& item : **value) {
        if (!item.is_string()) return argument_error(request, key, "expected an array of strings");
        list.push_back(item.get<std::string>());
    }
    return list;
}

// An integer goes to base_directory_from_number and a string goes to base_directory_from_name, and
// their own failures are returned as is. A missing key or any other type is an argument error.
Expected<BaseDirectory> read_base_directory(const Request& request) {
    auto value = read_json_arg(request, "directory");
    if (!value) return value.failure();
    if (value->has_value() && (*value)->is_number_integer()) return base_directory_from_number((*value)->get<long>());
    if (value->has_value() && (*value)->is_string()) return base_directory_from_name((*value)->get<std::string>());
    return argument_error(request, "directory", "expected a base directory's number or name");
}

// Adapts any Expected result to Expected<Json>, passing a failure through and converting a value
// with Json's constructor.
template <class T>
Expected<Json> to_json(Expected<T> value) {
    if (!value) return value.failure();
    return Json(*value);
}

// A command over the one string argument `path`.
template <class Op>
CommandTable::Answering on_path(Op op) {
    // op is captured by value so the returned command still holds it after on_path returns; the
    // app handle is unused.
    return [op](const Request& request, AppHandle&) -> Expected<Json> {
        auto path = read_string_arg(request, "path");
        if (!path) return path.failure();
        return to_json(op(*path));
    };
}

template <class Op>
CommandTable::Answering on_paths(Op op) {
    // Same as on_path, but over the string list at paths, which read_string_list requires.
    return [op](const Request& request, AppHandle&) -> Expected<Json> {
        auto paths = read_string_list(request, "paths");
        if (!paths) return paths.failure();
        return to_json(op(*paths));
    };
}

// ext is optional; when it is given it goes to path_basename, and otherwise nullopt does.
Expected<Json> basename(const Request& request, AppHandle&) {
    auto path = read_string_arg(request, "path");
    if (!path) return path.failure();
    auto ext = read_optional_string_arg(request, "ext");
    if (!ext) return ext.failure();
    return to_json(path_basename(*path, *ext ? std::optional<std::string_view>(**ext) : std::nullopt));
}

// Resolves the base directory for the running platform, the process environment and the configured
// bundle identifier, then joins the optional relative path under it.
Expected<Json> resolve_directory(const Request& request, AppHandle& app) {
    auto directory = read_base_directory(request);
    if (!directory) return directory.failure();
    auto relative = read_optional_string_arg(request, "path");
    if (!relative) return relative.failure();
    auto base = resolve_base_directory(*directory, current_platform(), process_environment(),
                                       app.context().config.bundleIdentifier);
    // A failed base, a missing path or an empty path all return the base result unchanged, a
    // failure included.
    if (!base || !*relative || (*relative)->empty()) return to_json(std::move(base));
    // Only a leading slash is refused. With base B, path "logs/a.txt" gives path_join of B and
    // "logs/a.txt", while "/etc" fails.
    if ((*relative)->front() == '/') return argument_error(request, "path", "must be relative to the directory");
    return to_json(path_join({*base, **relative}));
}

// Answers the commands of the group named "path". Only resolve_directory uses the app handle, and
// only to read the bundle identifier.
class PathGroup final : public Plugin {
public:
    std::string_view name() const override { return "path"; }

    const CommandTable& commands() const override { return commands_; }

private:
    // Most commands wrap a path_ops function through on_path or on_paths, while basename and
    // resolve_directory take extra arguments and are written out in full.
    CommandTable commands_ = CommandTable()
        .on("basename", basename)
        .on("dirname", on_path(path_dirname))
        .on("extname", on_path(path_extname))
        .on("is_absolute", on_path(path_is_absolute))
        .on("normalize", on_path(path_normalize))
        .on("join", on_paths(path_join))
        .on("resolve", on_paths(path_resolve))
        .on("resolve_directory", resolve_directory);
};

}  // namespace

// Each call returns a new group, whose only state is its command table.
std::unique_ptr<Plugin> make_path_group() { return std::make_unique<PathGroup>(); }

}  // namespace corvane::shell
