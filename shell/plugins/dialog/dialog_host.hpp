// What the dialog plugin asks of the desktop: native dialogs, modal to the
// calling window, each answering once through its callback when the user
// closes it. The backend implements it; tests answer it themselves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/window.hpp"

namespace corvane::shell::plugins {

enum class MessageKind { info, warning, error };

// What a message box and a yes/no box both show.
struct BoxText {
    std::string message;
    std::optional<std::string> title;
    MessageKind kind = MessageKind::info;
};

struct MessageDialog {
    BoxText text;
    std::optional<std::string> ok_label;
};

struct QuestionDialog {
    BoxText text;
    std::optional<std::string> yes_label;
    std::optional<std::string> no_label;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; "*" for any
};

// What the open and the save dialog both take.
struct ChooserSettings {
    std::optional<std::string> title;
    std::vector<FileFilter> filters;
    // Open: a folder to start in, or a file to preselect. Save: a folder, a
    // file name, or both.
    std::optional<std::string> default_path;
};

struct OpenDialog {
    ChooserSettings settings;
    bool directory = false;
    bool multiple = false;
};

struct SaveDialog {
    ChooserSettings settings;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // `parent` is the calling window, or null when it has gone.
    virtual void show_message(Window* parent, const MessageDialog& dialog, std::function<void()> closed) = 0;
    virtual void ask(Window* parent, const QuestionDialog& dialog, std::function<void(bool yes)> answered) = 0;
    // The picked paths, absolute; none when the user cancelled.
    virtual void pick_open(Window* parent, const OpenDialog& dialog,
                           std::function<void(std::vector<std::string> picked)> done) = 0;
    virtual void pick_save(Window* parent, const SaveDialog& dialog,
                           std::function<void(std::optional<std::string> picked)> done) = 0;
};

// The desktop's own dialogs (GTK), modal to the calling window.
std::unique_ptr<DialogHost> make_native_dialog_host();

}  // namespace corvane::shell::plugins
