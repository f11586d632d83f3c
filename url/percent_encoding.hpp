// Percent-encoding of address parts: which bytes each part writes as %XX.
// Bytes at or above 0x80 are the UTF-8 bytes of non-ASCII text and are always
// escaped; '%' itself never is, so an address that already holds escapes keeps
// them as they are.
#pragma once

#include <string>
#include <string_view>

namespace corvane::url {

// Each set is the one before it plus a few characters (special_query adds to
// query, userinfo to path), as the parts' delimiters require.
enum class PercentEncodeSet { c0_control, fragment, query, special_query, path, userinfo };

void append_percent_encoded(std::string& out, char c, PercentEncodeSet set);
std::string percent_encode(std::string_view text, PercentEncodeSet set);
// Turns each %XX with two hex digits into its byte; any other '%' stays.
std::string percent_decode(std::string_view text);

}  // namespace corvane::url
