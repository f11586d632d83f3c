// The start-up routine: the program's main work.
#pragma once

namespace corvane::app {

// Assembles the application, builds its context on a thread of its own, has
// the shell build it and runs the event loop on the calling (main) thread.
// Ends the process with the loop's exit code; a start-up failure is reported
// on standard error and aborts.
[[noreturn]] void run();

}  // namespace corvane::app
