// The application events a page may register for through the app group's
// `register_listener`; the shell emits them through the event group.
#pragma once

#include <string_view>

namespace corvane::shell::app_events {

// {window: label}: a window was shown, or hidden (closing the main window hides it).
inline constexpr char kWindowShown[] = "app:window-shown";
inline constexpr char kWindowHidden[] = "app:window-hidden";
// {code}: the event loop is about to end (Quit, the process plugin's exit).
inline constexpr char kExitRequested[] = "app:exit-requested";
// null: the program was started again and handed over to this instance.
inline constexpr char kSecondStart[] = "app:second-start";

inline constexpr std::string_view kAll[] = {kWindowShown, kWindowHidden, kExitRequested, kSecondStart};

}  // namespace corvane::shell::app_events
