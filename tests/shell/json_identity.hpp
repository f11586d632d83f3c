// Equality that also holds the number kinds apart: Json's own == calls 0u,
// 0 and 0.0 equal, and -0.0 equal to 0.0, where a reader of the value can
// tell them apart.
#pragma once

#include <cmath>

#include "shell/api/responder.hpp"

namespace corvane::shell::testing {

inline bool identical_json(const Json& a, const Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!identical_json(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !identical_json(x.value(), y.value())) return false;
        return true;
    }
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

}  // namespace corvane::shell::testing
