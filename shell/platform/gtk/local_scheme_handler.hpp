// Serves the shell's own scheme from the asset store on a web context.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "config/asset_store.hpp"

namespace corvane::shell::gtk {

// The store and the policy text must outlive the context.
void register_local_scheme(WebKitWebContext* context, const config::AssetStore& store, const std::string& policy);

}  // namespace corvane::shell::gtk
