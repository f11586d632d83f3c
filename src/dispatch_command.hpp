// The application's own commands, as the shell hands them over.
#pragma once

#include "shell/api/request.hpp"

namespace corvane::app {

// Runs the command named exactly (case included) by the request, which then
// answers it once, and returns true. Any other name gets no answer and false,
// leaving the not-found answer to the shell.
bool dispatch_command(shell::Request& request);

}  // namespace corvane::app
