// Semantic versions: MAJOR.MINOR.PATCH[-PRE][+BUILD].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::config {

// The defaulted equality compares all five fields, so versions differing only in build metadata
// are unequal.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build_metadata;

    std::string to_string() const;
    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

Expected<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace corvane::config
