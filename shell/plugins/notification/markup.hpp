// Notification servers that read markup in the body take "<", ">" and "&"
// as markup; text from the page is escaped so they show it as written.
#pragma once

#include <string>
#include <string_view>

namespace corvane::shell::plugins::notification {

std::string escape_markup(std::string_view text);

}  // namespace corvane::shell::plugins::notification
