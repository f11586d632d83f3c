/*
 * Registers the dialog plugin's four commands as deferred handlers. Each one reads its arguments,
 * asks the DialogHost to show the dialog, and answers the request's responder from the host's
 * callback when the user closes the dialog. A bad argument rejects at once and shows no dialog.
 * The open and save callbacks add every path the user picked to the FsScope they share with the
 * file-system plugin, and only then resolve, so the page can use those paths with the fs commands
 * as soon as it has them.
 */
#include "shell/plugins/dialog/dialog_plugin.hpp"

#include "generated/shell/plugins/dialog/dialogs_script.hpp"
#include "shell/plugins/dialog/dialog_arguments.hpp"

namespace corvane::shell::plugins {

DialogPlugin::DialogPlugin(std::shared_ptr<FsScope> scope, std::unique_ptr<DialogHost> host)
    : scope_(std::move(scope)), host_(std::move(host)) {
    commands_
        .later("message",
               [this](Request& request, AppHandle& app) {
                   auto dialog = read_message_dialog(request);
                   if (!dialog) return request.responder.reject(dialog.failure());
                   // The window may already be gone; the host then gets null. The callback holds
                   // its own copy of the responder, so it can answer after this handler has
                   // returned.
                   host_->show_message(app.window(request.window_label), *dialog,
                                       [responder = request.responder] { responder.resolve(nullptr); });
               })
        .later("ask",
               [this](Request& request, AppHandle& app) {
                   auto dialog = read_question_dialog(request);
                   if (!dialog) return request.responder.reject(dialog.failure());
                   // The user's yes or no goes straight back to the page as a boolean.
                   host_->ask(app.window(request.window_label), *dialog,
                              [responder = request.responder](bool yes) { responder.resolve(yes); });
               })
        .later("open",
               [this](Request& request, AppHandle& app) {
                   auto dialog = read_open_dialog(request);
                   if (!dialog) return request.responder.reject(dialog.failure());
                   // The flags are copied out because `dialog` is local to this handler, while the
                   // callback runs later.
                   const bool directory = dialog->directory;
                   const bool multiple = dialog->multiple;
                   // The scope is shared and outlives every dialog; the plugin may not.
                   host_->pick_open(app.window(request.window_label), *dialog,
                                    [scope = scope_, responder = request.responder, directory,
                                     multiple](std::vector<std::string> picked) {
                                        // A cancelled dialog, which gives no paths, resolves to
                                        // null and grants nothing.
                                        if (picked.empty()) return responder.resolve(nullptr);
                                        for (const auto& path : picked) {
                                            // The directory flag decides how each picked path is
                                            // granted: as a folder, with everything below it, or
                                            // as that one file.
                                            if (directory) scope->allow_folder(path);
                                            else scope->allow_file(path);
                                        }
                                        // With multiple set, the page gets the array; without it,
                                        // the page gets the first path alone.
                                        if (multiple) return responder.resolve(Json(picked));
                                        responder.resolve(picked.front());
                                    });
               })
        .later("save", [this](Request& request, AppHandle& app) {
            auto dialog = read_save_dialog(request);
            if (!dialog) return request.responder.reject(dialog.failure());
            host_->pick_save(app.window(request.window_label), *dialog,
                             [scope = scope_, responder = request.responder](std::optional<std::string> picked) {
                                 // A cancelled save resolves to null. A chosen path is granted as
                                 // a file even if it does not exist yet, since canonical_path
                                 // keeps a missing tail as written.
                                 if (!picked) return responder.resolve(nullptr);
                                 scope->allow_file(*picked);
                                 responder.resolve(*picked);
                             });
        });
}

// The page script comes from the generated header and is injected unchanged.
std::vector<std::string> DialogPlugin::page_scripts() const { return {std::string(scripts::kDialogsScript)}; }

}  // namespace corvane::shell::plugins
