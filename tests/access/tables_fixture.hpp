// The compiled-in tables, built once for every test of this binary.
#pragma once

#include <gtest/gtest.h>

#include "config/access/access_tables.hpp"
#include "generated/config/build_constants.hpp"

namespace corvane::config {

inline const AccessTables& built_tables() {
    // Built on the first call and shared by every later one. A failed build is recorded as a
    // non-fatal test failure and yields empty tables, so later tests run against empty tables.
    static const AccessTables tables = [] {
        auto built = build_access_tables(kOperatorHost);
        if (!built) {
            ADD_FAILURE() << "building the access tables failed: " << built.error();
            return AccessTables{};
        }
        return std::move(*built);
    }();
    return tables;
}

template <class Map>
std::vector<std::string> keys_of(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace corvane::config
