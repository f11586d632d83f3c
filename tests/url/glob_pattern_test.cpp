/*
 * Checks GlobPattern as a matcher that covers the whole label and is case-sensitive. compile turns
 * text into a pattern or an error, and matches tests one label. The cases cover literals, * for
 * any run including an empty one, ? for exactly one character, bracket sets with ranges and !
 * negation, a leading ] taken literally, and backslash escapes. RejectsMalformedPatterns lists
 * text that compile must refuse.
 */
#include "url/glob_pattern.hpp"

#include <gtest/gtest.h>

namespace corvane::url {
namespace {

struct GlobCase {
    const char* pattern;
    const char* label;
    bool matches;
};

// Lets gtest name a failing case by its pattern and label rather than raw struct bytes.
void PrintTo(const GlobCase& c, std::ostream* out) { *out << c.pattern << " vs " << c.label; }

class GlobMatch : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, MatchesWholeLabelCaseSensitively) {
    const auto& c = GetParam();
    auto pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
}

// For example, *a*b against xayba fails because the label must end in b. view-* needs the hyphen,
// so view alone fails. " main" with a leading space fails against main.
INSTANTIATE_TEST_SUITE_P(Cases, GlobMatch,
                         testing::Values(GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
                                         GlobCase{"main", "MAIN", false}, GlobCase{"main", "main2", false},
                                         GlobCase{"main", "mai", false}, GlobCase{"main", "", false},
                                         GlobCase{"main", " main", false}, GlobCase{"*", "", true},
                                         GlobCase{"*", "any/label with spaces", true},
                                         GlobCase{"m*n", "main", true}, GlobCase{"m*n", "mainx", false},
                                         GlobCase{"*a*b", "xaybab", true}, GlobCase{"*a*b", "xayba", false},
                                         GlobCase{"ma?n", "main", true}, GlobCase{"ma?n", "man", false},
                                         GlobCase{"[mM]ain", "Main", true}, GlobCase{"[!m]ain", "main", false},
                                         GlobCase{"[!m]ain", "rain", true}, GlobCase{"[a-c]x", "bx", true},
                                         GlobCase{"[a-c]x", "dx", false}, GlobCase{"[]]", "]", true},
                                         GlobCase{"\\*", "*", true}, GlobCase{"\\*", "a", false},
                                         GlobCase{"view-*", "view-7", true}, GlobCase{"view-*", "view", false}));

TEST(GlobCompile, RejectsMalformedPatterns) {
    // An unclosed set, a trailing backslash, a reversed range and a lone [! must all fail to
    // compile.
    for (const char* text : {"[abc", "abc\\", "[z-a]", "[!"}) {
        auto pattern = GlobPattern::compile(text);
        EXPECT_FALSE(pattern) << text;
    }
}

}  // namespace
}  // namespace corvane::url
