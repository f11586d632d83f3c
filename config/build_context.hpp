#pragma once

#include "common/expected.hpp"
#include "config/app_context.hpp"
#include "config/embedded_asset_store.hpp"

namespace corvane::config {

// Builds the whole context around the given store. Every text it parses is a
// constant of the program, so an error here is a build defect, not input.
Expected<AppContext> build_context(EmbeddedAssetStore assets);

}  // namespace corvane::config
