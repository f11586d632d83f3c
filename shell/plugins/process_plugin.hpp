// The process plugin: the page ends or restarts the program.
#pragma once

#include "shell/plugin.hpp"

namespace corvane::shell::plugins {

// "exit" ends the event loop with the integer argument `code` (0 when missing
// or null); "restart" starts the program again. Both answer null first, since
// the page may not be around to hear anything afterwards.
class ProcessPlugin final : public Plugin {
public:
    std::string_view name() const override { return "process"; }
    bool invoke(std::string_view command, Request& request, AppHandle& app) override;
};

// The exit code a request asks for, or the argument error naming command and key.
Expected<int> read_exit_code(const Request& request);

}  // namespace corvane::shell::plugins
