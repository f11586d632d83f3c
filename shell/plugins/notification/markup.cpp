#include "shell/plugins/notification/markup.hpp"

namespace corvane::shell::plugins::notification {

// Escapes only '&', '<' and '>' for the notification server's body markup; quotes and all other
// bytes pass unchanged.
std::string escape_markup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace corvane::shell::plugins::notification
