// The app's code names the descriptor owner from its own namespace.
#pragma once

#include "common/unique_fd.hpp"

namespace corvane::app {
using corvane::UniqueFd;
}  // namespace corvane::app
