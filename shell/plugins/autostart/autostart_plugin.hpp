// The autostart plugin: the program's start-at-login entry, named after the
// product name of the package information and starting the program's own
// executable by its canonical path with no arguments.
//   enable     {} -> null   writes the entry (whole or not at all)
//   disable    {} -> null   removes it; no entry is no error
//   is_enabled {} -> bool   whether the entry is on disk
#pragma once

#include <string>

#include "shell/api/base_directories.hpp"
#include "shell/api/plugin.hpp"

namespace corvane::shell::plugins {

// Where and for what the entry is written; the running process's own by default.
struct LoginEntrySite {
    Platform platform = current_platform();
    Environment environment = process_environment();
    // Empty: this process's executable, by its canonical path.
    std::string executable;
};

class AutostartPlugin final : public Plugin {
public:
    explicit AutostartPlugin(LoginEntrySite site = {});
    std::string_view name() const override { return "autostart"; }
    const CommandTable& commands() const override { return commands_; }

private:
    Expected<std::string> entry_path(const AppHandle& app) const;

    LoginEntrySite site_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
