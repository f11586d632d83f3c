// The dialog commands' arguments as the page writes them, read into the
// dialogs they describe. Errors come from the shell's argument reader.
#pragma once

#include "common/expected.hpp"
#include "shell/api/request.hpp"
#include "shell/plugins/dialog/dialog_host.hpp"

namespace corvane::shell::plugins {

// message: `message`, optional `title`, `kind` ("info", "warning", "error"), `okLabel`.
Expected<MessageDialog> read_message_dialog(const Request& request);
// ask: `message`, optional `title`, `kind`, `yesLabel`, `noLabel`.
Expected<QuestionDialog> read_question_dialog(const Request& request);
// open: optional `title`, `filters` ([{name, extensions}]), `defaultPath`, `directory`, `multiple`.
Expected<OpenDialog> read_open_dialog(const Request& request);
// save: optional `title`, `filters`, `defaultPath`.
Expected<SaveDialog> read_save_dialog(const Request& request);

}  // namespace corvane::shell::plugins
