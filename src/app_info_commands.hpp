// The version and platform commands.
#pragma once

#include <string>

#include "shell/api/request.hpp"

namespace corvane::app {

// What the program is and what it was built for.
struct PlatformInfo {
    std::string app_name;
    std::string arch;
    std::string family;
    std::string os;
    std::string version;
};

PlatformInfo platform_info();
// The object with its keys in byte order, as the page receives it.
shell::Json to_json(const PlatformInfo& info);

// Answers the application version; ignores any arguments.
void get_app_version(shell::Request& request);
// Answers the platform information; ignores any arguments.
void get_platform_info(shell::Request& request);

}  // namespace corvane::app
