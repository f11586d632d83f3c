// Where a page request comes from, as the access decision needs it.
#pragma once

#include <span>
#include <string_view>

#include "url/url.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell::access {

// Local when the page's scheme is one the shell serves itself (its local
// scheme for the embedded start page, or another registered one); the start
// page's folder is served under that scheme, so no https page is local.
// Anything else is remote and keeps its address for the grants' patterns.
Origin classify_origin(const url::Url& page, std::span<const std::string_view> shell_schemes);

}  // namespace corvane::shell::access
