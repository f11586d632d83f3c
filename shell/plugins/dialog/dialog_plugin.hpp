// The dialog plugin: message and yes/no boxes, the open and the save dialog.
// Each answers when the user closes it; what the user picks joins the scope
// of the file-system plugin. Its page script sends the page's alert box to
// "message" and its confirmation box to "confirm".
#pragma once

#include <memory>

#include "shell/api/plugin.hpp"
#include "shell/plugins/dialog/dialog_host.hpp"
#include "shell/plugins/fs/fs_scope.hpp"

namespace corvane::shell::plugins {

class DialogPlugin final : public Plugin {
public:
    DialogPlugin(std::shared_ptr<FsScope> scope, std::unique_ptr<DialogHost> host);
    std::string_view name() const override { return "dialog"; }
    const CommandTable& commands() const override { return commands_; }
    std::vector<std::string> page_scripts() const override;

private:
    std::shared_ptr<FsScope> scope_;
    std::unique_ptr<DialogHost> host_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
