#include "shell/access/origin.hpp"

#include <gtest/gtest.h>

#include <array>

namespace corvane::shell::access {
namespace {

TEST(ClassifyOrigin, OnlyTheShellsOwnSchemesAreLocal) {
    constexpr std::array<std::string_view, 1> kShellSchemes = {"corvane"};
    struct Case {
        const char* page;
        bool local;
    };
    for (const auto& [page, local] : std::initializer_list<Case>{{"corvane://localhost/index.html", true},
                                                                  {"CORVANE://localhost/", true},
                                                                  {"corvane-evil://localhost/", false},
                                                                  {"https://corvane.com/pos/", false},
                                                                  {"file:///index.html", false}}) {
        auto url = config::parse_url(page);
        ASSERT_TRUE(url) << page << ": " << url.error();
        const Origin origin = classify_origin(*url, kShellSchemes);
        EXPECT_EQ(origin.local, local) << page;
        EXPECT_EQ(origin.address.has_value(), !local) << page;
        if (origin.address) {
            EXPECT_EQ(origin.address->href(), url->href()) << page;
        }
    }
}

}  // namespace
}  // namespace corvane::shell::access
