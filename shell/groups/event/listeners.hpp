// Registering and removing a page's listener, for every group whose events a
// page may listen to (the event group, the app group's application events).
// The event's name is read and checked by the caller.
#pragma once

#include <string>

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

// {handler} -> the listener id
Expected<Json> listen_to(Request& request, AppHandle& app, const std::string& event);
// {eventId} -> null
Expected<Json> stop_listening(Request& request, AppHandle& app, const std::string& event);

}  // namespace corvane::shell
