// The dialog plugin's dialogs on GTK: message boxes as GtkMessageDialog, the
// open and save dialogs as GtkFileChooserNative (the desktop's own chooser
// where it offers one). Every dialog is modal to the calling window and
// answers from its response signal, so the main loop runs while it is up.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "shell/plugins/dialog/dialog_host.hpp"

namespace corvane::shell::plugins {
namespace {

// Key of the Answer stored in each dialog object's data; setting it again would free the earlier
// Answer.
constexpr char kAnswerKey[] = "corvane-dialog-answer";

// The answer rides on the dialog object: it is called once with the
// response, or with GTK_RESPONSE_DELETE_EVENT when the dialog goes without
// one (its parent window was destroyed).
struct Answer {
    // Emptied by take_answer once a response arrives, which keeps the destructor from calling it a
    // second time.
    std::function<void(int)> call;
    ~Answer() {
        if (call) call(GTK_RESPONSE_DELETE_EVENT);
    }
};

void attach_answer(GObject* dialog, std::function<void(int)> call) {
    g_object_set_data_full(dialog, kAnswerKey, new Answer{std::move(call)},
                           [](gpointer answer) { delete static_cast<Answer*>(answer); });
}

// Returns an empty function when there is no Answer or it was already taken; the exchange leaves
// the stored call empty, so freeing the Answer later calls nothing.
std::function<void(int)> take_answer(GObject* dialog) {
    auto* answer = static_cast<Answer*>(g_object_get_data(dialog, kAnswerKey));
    return answer ? std::exchange(answer->call, nullptr) : nullptr;
}

// A null parent gives an unparented dialog.
GtkWindow* owner_of(Window* parent) { return parent ? gtk::gtk_window_of(*parent) : nullptr; }

GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::warning: return GTK_MESSAGE_WARNING;
        case MessageKind::error: return GTK_MESSAGE_ERROR;
        case MessageKind::info: break;
    }
    return GTK_MESSAGE_INFO;
}

// Buttons appear in the order given, and the last one is the default response, so at least one
// button must be passed. The message goes through "%s", so a percent sign in it is shown as it is,
// not read as a format.
void show_box(Window* parent, const BoxText& text, std::vector<std::pair<std::string, int>> buttons,
              std::function<void(int)> answered) {
    GtkWidget* box = gtk_message_dialog_new(owner_of(parent),
                                            static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            message_type(text.kind), GTK_BUTTONS_NONE, "%s", text.message.c_str());
    if (text.title) gtk_window_set_title(GTK_WINDOW(box), text.title->c_str());
    for (const auto& [label, response] : buttons) gtk_dialog_add_button(GTK_DIALOG(box), label.c_str(), response);
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons.back().second);
    attach_answer(G_OBJECT(box), std::move(answered));
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, gpointer) {
                         // The answer is taken before the dialog is destroyed, so releasing the
                         // dialog's data cannot also fire it with GTK_RESPONSE_DELETE_EVENT; each
                         // answer runs once.
                         auto answer = take_answer(G_OBJECT(dialog));
                         gtk_widget_destroy(GTK_WIDGET(dialog));
                         if (answer) answer(response);
                     }),
                     nullptr);
    gtk_widget_show_all(box);
}

// A "*" extension becomes the pattern "*", matching any file; "png" becomes "*.png".
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating; the chooser sinks it
        gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
        for (const auto& extension : filter.extensions)
            gtk_file_filter_add_pattern(gtk_filter, extension == "*" ? "*" : ("*." + extension).c_str());
        gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
}

bool is_folder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// The file names are copied out, then the list and each string are freed with g_free.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) paths.emplace_back(static_cast<char*>(item->data));
    g_slist_free_full(names, g_free);
    return paths;
}

// Shows a chooser and hands it to `answered` with the response; the chooser
// lives until then.
void run_chooser(GtkFileChooserNative* native, std::function<void(GtkFileChooser*, int)> answered) {
    // The response handler adopts the reference from gtk_file_chooser_native_new, so the chooser
    // is released when the handler returns, after the answer has been taken and called. The lambda
    // holds the raw pointer, which stays valid until that release.
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    attach_answer(G_OBJECT(native), [native, answered = std::move(answered)](int response) {
        answered(GTK_FILE_CHOOSER(native), response);
    });
    g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer) {
                         // Ours from creation; released once answered.
                         auto owned = glib::GObjectPtr<GtkNativeDialog>::adopt(dialog);
                         if (auto answer = take_answer(G_OBJECT(dialog))) answer(response);
                     }),
                     nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

class NativeDialogHost final : public DialogHost {
public:
    // The response is ignored, so closed runs after OK and also when the box goes without a
    // response.
    void show_message(Window* parent, const MessageDialog& dialog, std::function<void()> closed) override {
        show_box(parent, dialog.text, {{dialog.ok_label.value_or("OK"), GTK_RESPONSE_OK}},
                 [closed = std::move(closed)](int) { closed(); });
    }

    // No comes first, so Yes is the default button; any response other than Yes, closing the
    // window included, answers false.
    void ask(Window* parent, const QuestionDialog& dialog, std::function<void(bool)> answered) override {
        show_box(parent, dialog.text,
                 {{dialog.no_label.value_or("No"), GTK_RESPONSE_NO}, {dialog.yes_label.value_or("Yes"), GTK_RESPONSE_YES}},
                 [answered = std::move(answered)](int response) { answered(response == GTK_RESPONSE_YES); });
    }

    // With directory set, a folder is chosen instead of files. An existing default_path folder
    // opens the chooser in it; any other default_path is preselected as a file. Any response but
    // accept yields an empty list.
    void pick_open(Window* parent, const OpenDialog& dialog,
                   std::function<void(std::vector<std::string>)> done) override {
        const auto action = dialog.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
        const ChooserSettings& settings = dialog.settings;
        const char* title = settings.title ? settings.title->c_str() : (dialog.directory ? "Open Folder" : "Open File");
        GtkFileChooserNative* native = gtk_file_chooser_native_new(title, owner_of(parent), action, nullptr, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(native);
        gtk_file_chooser_set_select_multiple(chooser, dialog.multiple);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        add_filters(chooser, settings.filters);
        if (settings.default_path) {
            if (is_folder(*settings.default_path)) gtk_file_chooser_set_current_folder(chooser, settings.default_path->c_str());
            else gtk_file_chooser_set_filename(chooser, settings.default_path->c_str());
        }
        run_chooser(native, [done = std::move(done)](GtkFileChooser* answered, int response) {
            done(response == GTK_RESPONSE_ACCEPT ? chosen_paths(answered) : std::vector<std::string>{});
        });
    }

    // default_path is taken three ways: an existing folder opens the chooser there; an absolute
    // file path such as "/tmp/notes.txt" sets folder "/tmp" and suggested name "notes.txt";
    // anything else is only the suggested name.
    void pick_save(Window* parent, const SaveDialog& dialog,
                   std::function<void(std::optional<std::string>)> done) override {
        const ChooserSettings& settings = dialog.settings;
        const char* title = settings.title ? settings.title->c_str() : "Save File";
        GtkFileChooserNative* native =
            gtk_file_chooser_native_new(title, owner_of(parent), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(native);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        add_filters(chooser, settings.filters);
        if (settings.default_path) {
            const std::string& path = *settings.default_path;
            if (is_folder(path)) {
                gtk_file_chooser_set_current_folder(chooser, path.c_str());
            } else if (g_path_is_absolute(path.c_str())) {
                const auto folder = glib::CharsPtr::adopt(g_path_get_dirname(path.c_str()));
                const auto name = glib::CharsPtr::adopt(g_path_get_basename(path.c_str()));
                gtk_file_chooser_set_current_folder(chooser, folder.get());
                gtk_file_chooser_set_current_name(chooser, name.get());
            } else {
                gtk_file_chooser_set_current_name(chooser, path.c_str());
            }
        }
        // Cancel, or an accept with nothing chosen, gives nullopt; otherwise only the first path
        // is returned.
        run_chooser(native, [done = std::move(done)](GtkFileChooser* answered, int response) {
            std::vector<std::string> paths = response == GTK_RESPONSE_ACCEPT ? chosen_paths(answered)
                                                                           : std::vector<std::string>{};
            done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
        });
    }
};

}  // namespace

std::unique_ptr<DialogHost> make_native_dialog_host() { return std::make_unique<NativeDialogHost>(); }

}  // namespace corvane::shell::plugins
