/*
 * Checks the random token helper for length, alphabet, lack of repeats and long requests, and the
 * constant-time comparison for equal and unequal texts of equal or different lengths.
 */
#include "shell/bridge/random_token.hpp"

#include <gtest/gtest.h>

#include <set>

namespace corvane::shell {
namespace {

// Sixty-four tokens of 16 bytes each must be 32 lowercase hex characters, and the set catches any
// token seen twice.
TEST(RandomHex, GivesTwoLowerCaseHexDigitsPerByteAndNoRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        auto token = random_hex(16);
        ASSERT_TRUE(token) << token.error();
        EXPECT_EQ(token->size(), 32u);
        EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
        EXPECT_TRUE(seen.insert(*token).second) << "repeated " << *token;
    }
}

// 300 bytes make 600 hex characters. Offset 512 is byte 256, so the last 88 characters are bytes
// 256 to 299.
TEST(RandomHex, FillsRequestsLongerThanOneEntropyCall) {
    auto token = random_hex(300);
    ASSERT_TRUE(token);
    ASSERT_EQ(token->size(), 600u);
    // The tail past the first 256 bytes is filled, not left zero.
    EXPECT_NE(token->substr(512), std::string(88, '0'));
}

// Texts of different lengths must be unequal, and two empty texts are equal.
TEST(EqualInConstantTime, ComparesWholeTexts) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"abcd", "abcd", true}, {"abcd", "abce", false}, {"abcd", "abc", false},
        {"", "", true},         {"xbcd", "abcd", false}, {"abc", "abcd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(equal_in_constant_time(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace corvane::shell
