// The host of an address: a domain, an IPv4 or IPv6 address, or (for schemes
// that are not special) an opaque host, returned in its serialised form.
#pragma once

#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::url {

enum class HostKind { domain_or_address, opaque };

// Special schemes read domains: percent-decoded, lower-cased, and an address
// when the last label is a number. Internationalised names are refused.
Expected<std::string> parse_host(std::string_view input, HostKind kind);

}  // namespace corvane::url
