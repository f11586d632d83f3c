/*
 * Reads the exit code a page asks for and registers the process plugin's "exit" and "restart"
 * commands. read_exit_code turns the optional `code` argument into 0 through kMaxExitCode and
 * refuses anything that is not an integer in that range. The exit command rejects the request with
 * that error, or resolves it with null and then asks the app to exit.
 */
#include "shell/plugins/process/process_plugin.hpp"

#include <cstdint>
#include <string>

namespace corvane::shell::plugins {
Expected<int> read_exit_code(const Request& request) {
    auto value = read_json_arg(request, "code");
    if (!value) return value.failure();
    // A missing key or an explicit null both mean success, 0.
    if (!value->has_value() || (*value)->is_null()) return 0;
    const Json& code = **value;
    if (!code.is_number_integer())
        return argument_error(request, "code", std::string("expected an integer, found ") + code.type_name());
    // The system keeps only the low byte of an exit status, so 256 would end
    // the program as a success and -1 as 255: only what arrives unchanged is
    // taken.
    const bool in_range = code.is_number_unsigned() ? code.get<std::uint64_t>() <= kMaxExitCode
                                                    : code.get<std::int64_t>() >= 0 &&
                                                          code.get<std::int64_t>() <= std::int64_t{kMaxExitCode};
    if (!in_range) return argument_error(request, "code", "out of range: an exit code is an integer from 0 to 255");
    // The range check above makes this int64 read exact for both signed and unsigned JSON
    // integers.
    return static_cast<int>(code.get<std::int64_t>());
}

ProcessPlugin::ProcessPlugin() {
    commands_
        .later("exit",
               [](Request& request, AppHandle& app) {
                   auto code = read_exit_code(request);
                   // A refused code answers the page with the argument error, and the program
                   // keeps running.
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
