// The process plugin: the page ends or restarts the program.
#pragma once

#include "shell/api/plugin.hpp"

namespace corvane::shell::plugins {

// "exit" ends the event loop with the integer argument `code` (0 when missing
// or null, otherwise 0 to kMaxExitCode; any other code is refused); "restart" starts the program again. Both answer null first, since
// the page may not be around to hear anything afterwards.
class ProcessPlugin final : public Plugin {
public:
    ProcessPlugin();
    std::string_view name() const override { return "process"; }
    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_;
};

inline constexpr unsigned kMaxExitCode = 255;

// The exit code a request asks for, or the argument error naming command and key.
Expected<int> read_exit_code(const Request& request);

}  // namespace corvane::shell::plugins
