// The product's identity, as packaged. The start line and the version and
// platform commands repeat the name and version as constants of their own;
// tests hold those copies equal to these.
#pragma once

#include <string>
#include <string_view>

#include "generated/config/build_constants.hpp"

namespace corvane::config {

inline constexpr std::string_view kProductName = "Corvane POS";
inline constexpr std::string_view kAppVersion = "1.0.0";
inline constexpr std::string_view kBundleIdentifier = "com.corvane.pos";
inline constexpr std::string_view kAuthors = "Corvane Limited";
inline constexpr std::string_view kDescription = "Corvane POS - Multi-tenant Point of Sale System";
inline constexpr std::string_view kPackageName = "corvane-pos";

// The remote application's address: https, the operator's host, "/pos/".
inline std::string web_app_address() { return "https://" + std::string(kOperatorHost) + "/pos/"; }

}  // namespace corvane::config
