// What the process entry settles before the start-up routine runs.
#pragma once

namespace corvane::app {

// Opens each of standard input, output and error that is closed on the null
// device, so that no file the program opens later takes their place. Aborts
// when the null device cannot be opened.
void ensure_standard_streams_open();

// A write to a pipe whose reader has gone then fails with an error instead of
// ending the process.
void ignore_broken_pipe();

// Gives the calling thread the name "main".
void name_main_thread();

}  // namespace corvane::app
