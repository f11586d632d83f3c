// The shell plugin: opens web, mail and telephone links with the desktop's
// handler. Its page script turns a click on a link that would open a new
// browsing context into "open".
#pragma once

#include <memory>

#include "shell/api/plugin.hpp"
#include "shell/plugins/shell/uri_launcher.hpp"

namespace corvane::shell::plugins {

class ShellPlugin final : public Plugin {
public:
    explicit ShellPlugin(std::unique_ptr<UriLauncher> launcher);
    std::string_view name() const override { return "shell"; }
    const CommandTable& commands() const override { return commands_; }
    std::vector<std::string> page_scripts() const override;

private:
    std::unique_ptr<UriLauncher> launcher_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
