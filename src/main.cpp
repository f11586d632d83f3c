// Process entry: settles the standard streams, the broken-pipe signal and the
// main thread's name, then hands over to the start-up routine.
#include "src/lib.hpp"
#include "src/process_entry.hpp"

int main() {
    corvane::app::ensure_standard_streams_open();
    corvane::app::ignore_broken_pipe();
    corvane::app::name_main_thread();
    corvane::app::run();
}
