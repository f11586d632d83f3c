// The product's identity, as packaged: kProductName, kAppVersion,
// kBundleIdentifier and the package texts come from config/product.cmake
// through the generated constants. The start line and the version and
// platform commands repeat the name and version as constants of their own;
// tests hold those copies equal to these.
#pragma once

#include <string>
#include <string_view>

#include "generated/config/build_constants.hpp"

namespace corvane::config {

// The remote application's address: https, the operator's host, "/pos/".
inline std::string web_app_address() { return "https://" + std::string(kOperatorHost) + "/pos/"; }

}  // namespace corvane::config
