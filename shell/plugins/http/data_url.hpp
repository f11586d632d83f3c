// data: addresses, answered by the HTTP plugin itself as the fetch standard
// processes them: the MIME type with its parameters, then the body,
// percent-decoded and, when the type ends in ";base64", base64-decoded with
// white space allowed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "url/url.hpp"

namespace corvane::shell::plugins {

// Bodies larger than this are refused rather than held in memory.
inline constexpr std::size_t kMaxDataUrlBytes = 16 * 1024 * 1024;

struct DataUrlBody {
    std::string mime_type;  // serialised, e.g. "text/plain;charset=US-ASCII"
    std::vector<std::uint8_t> bytes;
};

Expected<DataUrlBody> process_data_url(const url::Url& address);

// The MIME type as the standard parses and serialises it; failure when the
// text is not one (no type/subtype of token characters).
Expected<std::string> parse_mime_type(std::string_view text);

// Base64 forgiving of white space and of missing padding, as the web's atob.
Expected<std::vector<std::uint8_t>> forgiving_base64_decode(std::string_view text);

}  // namespace corvane::shell::plugins
