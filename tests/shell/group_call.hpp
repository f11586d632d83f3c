// Calling one built-in group's command as the router would.
#pragma once

#include <optional>
#include <string>

#include "shell/api/plugin.hpp"

namespace corvane::shell::testing {

// Known tells whether the group has the command at all; answer stays empty when the command does
// not respond while run is executing.
struct Outcome {
    bool known = false;
    std::optional<Answer> answer;

    bool ok() const { return answer && answer->ok; }
    // Parses the payload only on success; a refusal or a missing answer gives a null Json.
    Json value() const { return ok() ? Json::parse(answer->payload) : Json(); }
    std::string error() const { return answer && !answer->ok ? answer->payload : ""; }
};

inline Outcome call_group(Plugin& group, AppHandle& app, std::string_view command, Json args = Json::object(),
                          std::string window_label = "main") {
    Outcome outcome;
    Request request;
    // Names the command the way the router does: "plugin:<group name>|<command>".
    request.command = "plugin:" + std::string(group.name()) + "|" + std::string(command);
    request.payload = std::move(args);
    // Copies the label before the next line moves it, so the webview and the window carry the same
    // label.
    request.webview_label = window_label;
    request.window_label = std::move(window_label);
    request.responder = Responder([&](Answer a) { outcome.answer = a; });
    outcome.known = group.commands().run(command, request, app);
    return outcome;
}

}  // namespace corvane::shell::testing
