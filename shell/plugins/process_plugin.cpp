/*
 * Implements the process plugin by matching command names in invoke, which returns true once it
 * has answered and false for any other name. read_exit_code takes any JSON integer that fits in an
 * int, so a code of 300 or -1 reaches app.exit as sent. A missing or null code gives 0.
 */
#include "shell/plugins/process_plugin.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace corvane::shell::plugins {
Expected<int> read_exit_code(const Request& request) {
    auto value = read_json_arg(request, "code");
    if (!value) return Error{value.error()};
    if (!value->has_value() || (*value)->is_null()) return 0;
    const Json& code = **value;
    if (!code.is_number_integer())
        return argument_error(request, "code", std::string("expected an integer, found ") + code.type_name());
    // Unsigned JSON integers are checked as uint64, so a value above INT64_MAX is refused instead
    // of being read as a negative int64.
    if (code.is_number_unsigned()) {
        if (code.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return argument_error(request, "code", "the integer is out of range");
        return static_cast<int>(code.get<std::uint64_t>());
    }
    const auto signed_code = code.get<std::int64_t>();
    // Example: -5 passes and is returned as -5, while 3000000000 sent as a negative-free signed
    // value is refused.
    if (signed_code < std::numeric_limits<int>::min() || signed_code > std::numeric_limits<int>::max())
        return argument_error(request, "code", "the integer is out of range");
    return static_cast<int>(signed_code);
}

bool ProcessPlugin::invoke(std::string_view command, Request& request, AppHandle& app) {
    if (command == "exit") {
        auto code = read_exit_code(request);
        if (!code) {
            // Returning true with a rejection stops the caller from treating "exit" as an unknown
            // command.
            request.responder.reject(code.error());
            return true;
        }
        request.responder.resolve(nullptr);
        app.exit(*code);
        return true;
    }
    if (command == "restart") {
        request.responder.resolve(nullptr);
        app.restart();
        return true;
    }
    return false;
}

}  // namespace corvane::shell::plugins
