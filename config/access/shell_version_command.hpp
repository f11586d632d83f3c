// The app group's command that answers the shell's own version. Shared by the
// access tables (its permissions and key) and the shell's app command group.
#pragma once

#include <string_view>

namespace corvane::config {

// Chosen so that it sorts after "set_dock_visibility" and before "version",
// in command, permission and key order alike.
inline constexpr std::string_view kShellVersionCommand = "shell_version";

}  // namespace corvane::config
