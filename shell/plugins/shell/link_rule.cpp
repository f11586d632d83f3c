/*
 * Decides with the default pattern which targets the shell plugin may open.
 */
#include "shell/plugins/shell/link_rule.hpp"

#include <regex>
#include <string>

namespace corvane::shell::plugins {

bool may_open(std::string_view target) {
    // Compiled once, on the first call, and reused.
    static const std::regex pattern(kDefaultOpenPattern, std::regex::ECMAScript);
    if (target.find('\0') != std::string_view::npos) return false;
    // The pattern is anchored with ^, so the match must start at the target's first character.
    return std::regex_search(target.begin(), target.end(), pattern);
}

}  // namespace corvane::shell::plugins
