// How much of a receipt text goes into the log line.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane::app {

// Longest preview of a receipt text, in bytes.
inline constexpr std::size_t RECEIPT_PREVIEW_LIMIT = 100;

// The whole text when it fits the limit; otherwise its longest beginning that
// fits and ends on a UTF-8 character boundary, so no character is cut in half.
std::string_view receipt_preview(std::string_view text);

}  // namespace corvane::app
