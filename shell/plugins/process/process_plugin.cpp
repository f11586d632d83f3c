#include "shell/plugins/process/process_plugin.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace corvane::shell::plugins {
Expected<int> read_exit_code(const Request& request) {
    auto value = read_json_arg(request, "code");
    if (!value) return value.failure();
    if (!value->has_value() || (*value)->is_null()) return 0;
    const Json& code = **value;
    if (!code.is_number_integer())
        return argument_error(request, "code", std::string("expected an integer, found ") + code.type_name());
    if (code.is_number_unsigned()) {
        if (code.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return argument_error(request, "code", "the integer is out of range");
        return static_cast<int>(code.get<std::uint64_t>());
    }
    const auto signed_code = code.get<std::int64_t>();
    if (signed_code < std::numeric_limits<int>::min() || signed_code > std::numeric_limits<int>::max())
        return argument_error(request, "code", "the integer is out of range");
    return static_cast<int>(signed_code);
}

ProcessPlugin::ProcessPlugin() {
    commands_
        .later("exit",
               [](Request& request, AppHandle& app) {
                   auto code = read_exit_code(request);
                   if (!code) return request.responder.reject(code.failure());
                   request.responder.resolve(nullptr);
                   app.exit(*code);
               })
        .later("restart", [](Request& request, AppHandle& app) {
            request.responder.resolve(nullptr);
            app.restart();
        });
}

}  // namespace corvane::shell::plugins
