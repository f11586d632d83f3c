// Which targets the shell plugin opens: the default rule, as no settings
// change it. A web, mail or telephone address whose scheme is followed by at
// least one word character and then anything at all.
#pragma once

#include <string_view>

namespace corvane::shell::plugins {

inline constexpr char kDefaultOpenPattern[] = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// A NUL byte is refused as well: the desktop would see only the text before it.
bool may_open(std::string_view target);

}  // namespace corvane::shell::plugins
