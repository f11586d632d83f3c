/*
 * Maps a request's command name to one of the application's handlers and runs it. The lookup
 * switches on the name's length first, so at most two string comparisons decide, and a name of any
 * other length falls out at once.
 */
#include "src/dispatch_command.hpp"

#include <string_view>

#include "src/app_info_commands.hpp"
#include "src/network_status_command.hpp"
#include "src/printer_commands.hpp"

namespace corvane::app {
namespace {

using Command = void (*)(shell::Request&);

// The length picks the candidates; only a whole, byte-exact match is a command.
Command find_command(std::string_view name) {
    switch (name.size()) {
    // Both 13-byte names share this case, so another name of that length belongs here, not in a
    // new case.
    case 13:
        if (name == "list_printers") return list_printers;
        if (name == "print_receipt") return print_receipt;
        return nullptr;
    case 15:
        return name == "get_app_version" ? get_app_version : nullptr;
    case 17:
        return name == "get_platform_info" ? get_platform_info : nullptr;
    case 18:
        return name == "get_network_status" ? get_network_status : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

bool dispatch_command(shell::Request& request) {
    const Command command = find_command(request.command);
    if (!command) return false;
    command(request);
    return true;
}

}  // namespace corvane::app
