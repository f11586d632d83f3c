// The product name and version as the start line and the version and platform
// commands state them. They repeat the packaged identity on purpose, as the
// program's own constants; a test holds them equal to config/identity.hpp.
#pragma once

#include <string_view>

namespace corvane::app {

inline constexpr std::string_view APP_NAME = "Corvane POS";
inline constexpr std::string_view APP_VERSION = "1.0.0";

}  // namespace corvane::app
