// The application the browser tests run: a command handler and a plugin of
// the tests' own on the real shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/api/builder.hpp"

namespace corvane::shell::testing {

struct Probe {
    AppHandle* app = nullptr;  // set by the setup hook
    int setup_calls = 0;
    bool window_existed_at_setup = false;
    int echo_calls = 0;
    int ping_calls = 0;  // plugin:probe|ping calls that were admitted
    std::string last_webview_label;
    std::optional<Responder> held;
    std::vector<WindowEventKind> events;
    bool cancel_close = true;
};

// Commands: "test_echo" answers its arguments; "test_hold" keeps its
// responder unanswered in the probe; "test_exit" ends the loop with
// args.code. Plugin "probe" knows "ping".
Builder probe_builder(Probe& probe);

}  // namespace corvane::shell::testing
