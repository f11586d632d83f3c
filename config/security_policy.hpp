// The content security policy sent with the pages the shell serves itself.
#pragma once

#include <string>
#include <string_view>

namespace corvane::config {

// Public services the start page's policy admits.
inline constexpr std::string_view kContentDeliveryHost = "cdn.jsdelivr.net";
inline constexpr std::string_view kWebFontStyleHost = "fonts.googleapis.com";
inline constexpr std::string_view kWebFontFileHost = "fonts.gstatic.com";

struct SecurityPolicy {
    std::string contentSecurityPolicy;
};

SecurityPolicy security_policy();

}  // namespace corvane::config
