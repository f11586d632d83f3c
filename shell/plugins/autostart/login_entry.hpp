// The start-at-login entry in each platform's form: where it lives and what
// it says. Pure functions of what they are given, so both forms are built and
// checked on any machine.
//   macOS: ~/Library/LaunchAgents/<name>.plist, a launch agent with Label,
//          ProgramArguments (the executable alone) and RunAtLoad true.
//   Linux: $XDG_CONFIG_HOME/autostart/<name>.desktop (default ~/.config), an
//          XDG autostart entry whose Exec is the executable alone.
#pragma once

#include <string>
#include <string_view>

#include "common/expected.hpp"
#include "shell/api/base_directories.hpp"

namespace corvane::shell::plugins {

// `identifier` is the application's bundle identifier, which the base
// directories' rules check.
Expected<std::string> login_entry_path(Platform platform, const Environment& env, std::string_view identifier,
                                       std::string_view name);
std::string login_entry_text(Platform platform, std::string_view name, std::string_view executable);

std::string launch_agent_plist(std::string_view label, std::string_view executable);
std::string xdg_autostart_entry(std::string_view name, std::string_view executable);

// The executable as one argument of a desktop entry's Exec key: quoted when
// it holds a reserved character, with the escapes of a string value applied.
std::string desktop_exec_argument(std::string_view path);

}  // namespace corvane::shell::plugins
