// One page request as the shell hands it to a plugin or the app's handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/expected.hpp"
#include "url/url.hpp"
#include "shell/api/responder.hpp"

namespace corvane::shell {

// Where the requesting page came from: content the shell serves itself, a
// remote page with its address, or a page whose address does not parse (no
// grant can match it).
struct LocalOrigin {};
struct RemoteOrigin {
    url::Url address;
};
struct OpaqueOrigin {};
using Origin = std::variant<LocalOrigin, RemoteOrigin, OpaqueOrigin>;

struct Request {
    std::string command;  // exactly as the page sent it
    // The arguments object, or raw bytes when the page sent a byte payload.
    std::variant<Json, std::vector<std::uint8_t>> payload = Json::object();
    std::string window_label;
    std::string webview_label;
    Origin origin = OpaqueOrigin{};
    Responder responder;
};

// The argument reader. Errors name the command and the key, then the reason.
Expected<std::string> read_string_arg(const Request& request, std::string_view key);
// The same, moved out of the request: for texts a command keeps or that may be
// large. A second read of the key then finds an empty string.
Expected<std::string> take_string_arg(Request& request, std::string_view key);
// Missing key or null gives nothing.
Expected<std::optional<std::string>> read_optional_string_arg(const Request& request, std::string_view key);
// The raw JSON value under a key; missing gives nothing.
Expected<std::optional<Json>> read_json_arg(const Request& request, std::string_view key);
// Bytes: the raw payload when the page sent one, else an array of 0-255 under the key.
Expected<std::vector<std::uint8_t>> read_bytes_arg(const Request& request, std::string_view key);
// A required true or false.
Expected<bool> read_bool_arg(const Request& request, std::string_view key);
// A required whole number from 0 to 2^32 - 1.
Expected<std::uint32_t> read_unsigned_arg(const Request& request, std::string_view key);
// The same error for readers of other shapes, so every argument fault reads alike.
Error argument_error(const Request& request, std::string_view key, std::string_view reason);

}  // namespace corvane::shell
