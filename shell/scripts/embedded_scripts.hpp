// Page scripts of the shell, compiled in from shell/scripts/*.js.
#pragma once

#include <string_view>

namespace corvane::shell::scripts {

// The bridge script; "__CORVANE_REQUEST_KEY__" stands where the key goes.
extern const std::string_view kBridgeScript;
// The page's end of the event group: window.__corvane_events.
extern const std::string_view kEventsScript;
// window.print as a request for the web-view group's print command.
extern const std::string_view kPrintScript;
// Drag regions of the page: window drag and maximize toggling.
extern const std::string_view kDragScript;

}  // namespace corvane::shell::scripts
