// Unpredictable tokens for the request key and the policy nonces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell {

// `bytes` bytes from the kernel's entropy source, written as lower-case hex.
Expected<std::string> random_hex(std::size_t bytes);

// Byte comparison whose time does not depend on where the texts differ, so
// a page cannot find the request key by timing its guesses.
bool equal_in_constant_time(std::string_view a, std::string_view b);

}  // namespace corvane::shell
