/*
 * Checks parse_semantic_version both ways. Valid texts must give the listed fields and print back
 * unchanged through to_string, and malformed texts must be refused with a non-empty message.
 */
#include <gtest/gtest.h>

#include "config/semver.hpp"

namespace corvane::config {
namespace {

struct GoodVersion {
    const char* text;
    SemanticVersion expected;
};

TEST(SemanticVersion, ParsesValidVersions) {
    const GoodVersion cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"18446744073709551615.2.3", {18446744073709551615ULL, 2, 3, "", ""}},
        {"1.2.3-beta.1", {1, 2, 3, "beta.1", ""}},
        {"1.2.3+build.7", {1, 2, 3, "", "build.7"}},
        {"1.2.3-rc-1+sha.0a1", {1, 2, 3, "rc-1", "sha.0a1"}},
        {"1.2.3+007", {1, 2, 3, "", "007"}},  // build metadata may have leading zeros
    };
    for (const auto& c : cases) {
        auto version = parse_semantic_version(c.text);
        ASSERT_TRUE(version) << c.text << ": " << version.error();
        EXPECT_EQ(*version, c.expected) << c.text;
        EXPECT_EQ(version->to_string(), c.text);
    }
}

TEST(SemanticVersion, RejectsMalformedVersions) {
    // Covers missing or extra parts, leading zeros in a number or a numeric pre-release part,
    // empty parts or identifiers, overflow, a sign, a blank and a non-ASCII character.
    for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1..0", "1.0.0-", "1.0.0+", "1.0.0-01",
                             "1.0.0-a..b", "18446744073709551616.0.0", "-1.0.0", " 1.0.0", "1.0.0-é"}) {
        auto version = parse_semantic_version(text);
        EXPECT_FALSE(version) << '"' << text << '"';
        if (!version) EXPECT_FALSE(version.error().empty());
    }
}

}  // namespace
}  // namespace corvane::config
