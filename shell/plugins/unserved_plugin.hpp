// A plugin that holds its name in the plugin list and serves no command yet.
#pragma once

#include <string>

#include "shell/api/plugin.hpp"

namespace corvane::shell::plugins {

class UnservedPlugin final : public Plugin {
public:
    explicit UnservedPlugin(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    // Knows no command: the shell answers the page with its not-found error.
    const CommandTable& commands() const override { return commands_; }

private:
    std::string name_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
