// Page scripts of the shell, compiled in from shell/scripts/*.js.
#pragma once

#include <string_view>

namespace corvane::shell::scripts {

// The bridge script; "__CORVANE_REQUEST_KEY__" stands where the key goes.
extern const std::string_view kBridgeScript;

}  // namespace corvane::shell::scripts
