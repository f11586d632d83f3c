#pragma once

#include "config/embedded_asset_store.hpp"

namespace corvane::app {

// The store over the compiled-in start page "/index.html" and its script digest.
config::EmbeddedAssetStore make_embedded_asset_store();

}  // namespace corvane::app
