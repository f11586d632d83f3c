// The access tables: permission manifests and the commands granted to the
// page's windows and origins.
#pragma once

#include <string_view>

#include "common/expected.hpp"

namespace corvane::config {

struct CommandGrant;  // one resolved grant: window patterns and an execution context

struct AccessTables {
    bool app_manifest_present = false;
};

// Builds the compiled-in tables for pages of the given operator host.
Expected<AccessTables> build_access_tables(std::string_view operator_host);

}  // namespace corvane::config
