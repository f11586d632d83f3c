// One page request as the shell hands it to a plugin or the app's handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/expected.hpp"
#include "config/url.hpp"
#include "shell/responder.hpp"

namespace corvane::shell {

// Where the requesting page came from: content the shell serves itself, or a
// remote page with its address.
struct Origin {
    bool local = false;
    std::optional<config::Url> address;  // set when remote
};

struct Request {
    std::string command;  // exactly as the page sent it
    // The arguments object, or raw bytes when the page sent a byte payload.
    std::variant<Json, std::vector<std::uint8_t>> payload = Json::object();
    std::string window_label;
    std::string webview_label;
    Origin origin;
    Responder responder;
};

// The argument reader. Errors name the command and the key, then the reason.
Expected<std::string> read_string_arg(const Request& request, std::string_view key);
// Missing key or null gives nothing.
Expected<std::optional<std::string>> read_optional_string_arg(const Request& request, std::string_view key);
// The raw JSON value under a key; missing gives nothing.
Expected<std::optional<Json>> read_json_arg(const Request& request, std::string_view key);
// The same error for readers of other shapes, so every argument fault reads alike.
Error argument_error(const Request& request, std::string_view key, std::string_view reason);

}  // namespace corvane::shell
