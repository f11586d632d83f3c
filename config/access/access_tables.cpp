#include "config/access/access_tables.hpp"

namespace corvane::config {

Expected<AccessTables> build_access_tables(std::string_view /*operator_host*/) { return AccessTables{}; }

}  // namespace corvane::config
