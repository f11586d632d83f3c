// The file-system plugin: whether a path exists, reading and writing text
// files, each only inside the scope the user handed over. Files and folders
// dropped onto a window join the scope and are told to the page.
#pragma once

#include <memory>

#include "shell/api/plugin.hpp"
#include "shell/plugins/fs/fs_scope.hpp"

namespace corvane::shell::plugins {

// The page event of a drop; payload {"paths": [...], "position": {"x", "y"}}.
inline constexpr char kFileDropEvent[] = "corvane://file-drop";

class FsPlugin final : public Plugin {
public:
    explicit FsPlugin(std::shared_ptr<FsScope> scope);
    std::string_view name() const override { return "fs"; }
    const CommandTable& commands() const override { return commands_; }
    void on_file_drop(AppHandle& app, const FileDrop& drop) override;

private:
    std::shared_ptr<FsScope> scope_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
