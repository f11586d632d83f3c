/*
 * Registers the file-system plugin's three commands as immediate handlers and handles file drops.
 * Every command first passes its "path" argument through admitted_path, which canonicalises it and
 * checks it against the shared FsScope. The text_files functions then do the I/O, getting the
 * canonical path for the file system and the page's own spelling for messages. A drop runs the
 * other way: it adds the dropped paths to the scope and then tells the page through an event.
 */
#include "shell/plugins/fs/fs_plugin.hpp"

#include <sys/stat.h>

#include <string>

#include "shell/plugins/fs/text_files.hpp"

namespace corvane::shell::plugins {
namespace {

// The path in canonical form for the I/O, as the page wrote it for messages, and the way the scope
// let it in.
struct AdmittedPath {
    std::string canonical;
    std::string shown;
    Admission how;
};

// Every path the page names is held against the scope in its canonical form,
// so spelling ("..", "//", links) cannot reach past what was handed over.
Expected<AdmittedPath> admitted_path(const FsScope& scope, const Request& request) {
    auto path = read_string_arg(request, "path");
    if (!path) return path.failure();
    const auto canonical = canonical_path(*path);
    // A path that cannot be canonicalised is refused with the same forbidden error as a path
    // outside the scope.
    const auto how = canonical ? scope.admits(*canonical) : std::nullopt;
    if (!how) return make_error(ErrorKind::forbidden, "forbidden path: " + *path);
    return AdmittedPath{*canonical, std::move(*path), *how};
}

// stat follows symbolic links, so a dropped link to a folder is granted as a folder.
bool is_folder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

FsPlugin::FsPlugin(std::shared_ptr<FsScope> scope) : scope_(std::move(scope)) {
    commands_
        .on("exists",
            [this](Request& request, AppHandle&) -> Expected<Json> {
                auto path = admitted_path(*scope_, request);
                if (!path) return path.failure();
                auto exists = path_exists(path->canonical, path->shown);
                if (!exists) return exists.failure();
                return Json(*exists);
            })
        .on("read_text_file",
            [this](Request& request, AppHandle&) -> Expected<Json> {
                auto path = admitted_path(*scope_, request);
                if (!path) return path.failure();
                // The hard-link rule applies only to paths admitted through a folder; a file the
                // user picked was granted by itself.
                const ReadRules rules{.refuse_hard_links = path->how == Admission::inside_folder};
                auto text = read_text(path->canonical, path->shown, rules);
                if (!text) return text.failure();
                return Json(std::move(*text));
            })
        .on("write_text_file", [this](Request& request, AppHandle&) -> Expected<Json> {
            auto path = admitted_path(*scope_, request);
            if (!path) return path.failure();
            // The contents are read only after the path has been admitted, so a forbidden path is
            // reported first.
            auto contents = read_string_arg(request, "contents");
            if (!contents) return contents.failure();
            if (auto written = write_text_atomically(path->canonical, path->shown, *contents); !written)
                return written.failure();
            return Json(nullptr);
        });
}

void FsPlugin::on_file_drop(AppHandle& app, const FileDrop& drop) {
    Json paths = Json::array();
    for (const auto& path : drop.paths) {
        // Every path is granted before the event goes out, so the page can read the drop as soon
        // as it hears of it.
        if (is_folder(path)) scope_->allow_folder(path);
        else scope_->allow_file(path);
        paths.push_back(path);
    }
    // Example payload: {"paths": ["/home/a/x.txt"], "position": {"x": 10, "y": 20}}.
    const Json payload{{"paths", paths}, {"position", {{"x", drop.position.x}, {"y", drop.position.y}}}};
    app.emit(kFileDropEvent, payload, drop.webview_label);
}

}  // namespace corvane::shell::plugins
