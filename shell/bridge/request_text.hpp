// The wire form of one page request as the bridge script posts it: a header
// of JSON {"key", "doc", "cmd"}, a line feed, then the arguments as JSON.
// The header comes first and stands apart so that the key (and with it the
// right to an answer) can be read even when the arguments cannot.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/expected.hpp"
#include "shell/api/responder.hpp"
#include "shell/bridge/simd_json_reader.hpp"

namespace corvane::shell {

// Deeper arguments are refused at parse time: nothing downstream (copies,
// dumps, destruction) then has to cope with unbounded nesting.
inline constexpr std::size_t kMaxArgumentDepth = 128;

struct RequestText {
    std::string_view header;
    std::optional<std::string_view> arguments;  // none when there is no line feed
};

// Splits at the first line feed; JSON text of the header never holds one.
RequestText split_request_text(std::string_view text);

// The arguments, or the reason they cannot be read: not JSON, or nested
// deeper than kMaxArgumentDepth.
// The reader's buffers are reused from call to call; the overload without
// one makes its own.
Expected<Json> parse_arguments(std::string_view text, SimdJsonReader& reader);
Expected<Json> parse_arguments(std::string_view text);

}  // namespace corvane::shell
