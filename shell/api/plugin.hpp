// A plugin: a named group of commands the page reaches as "plugin:<name>|<cmd>".
// The shell's built-in command groups are plugins of the same shape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/command_table.hpp"
#include "shell/api/file_drop.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    // Called once when the application is built.
    virtual Expected<void> setup(AppHandle& /*app*/) { return {}; }
    // Every command of the plugin, each once.
    virtual const CommandTable& commands() const = 0;
    // Scripts injected at document start into the top frame of every page.
    virtual std::vector<std::string> page_scripts() const { return {}; }
    // The web view's document was replaced or the web view went: forget what
    // was kept for its page, so nothing a former page left outlives it.
    virtual void forget_page(std::string_view /*webview_label*/) {}
    // Local files or folders were dropped onto a window that takes drops.
    virtual void on_file_drop(AppHandle& /*app*/, const FileDrop& /*drop*/) {}
};

}  // namespace corvane::shell
