/*
 * Checks that classify_origin counts a parsed page address as local only when its scheme is one of
 * the given shell schemes, with an upper-case scheme still local. Any other address becomes a
 * remote origin that carries the whole address.
 */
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
    // A scheme that merely starts with the shell's name, an https host named like it, and file:
    // all count as remote. Each remote origin must keep the same href as the parsed address.
    for (const auto& [page, local] : std::initializer_list<Case>{{"corvane://localhost/index.html", true},
                                                                  {"CORVANE://localhost/", true},
                                                                  {"corvane-evil://localhost/", false},
                                                                  {"https://corvane.com/pos/", false},
                                                                  {"file:///index.html", false}}) {
        auto url = url::parse_url(page);
        ASSERT_TRUE(url) << page << ": " << url.error();
        const Origin origin = classify_origin(*url, kShellSchemes);
        EXPECT_EQ(std::holds_alternative<LocalOrigin>(origin), local) << page;
        const auto* remote = std::get_if<RemoteOrigin>(&origin);
        EXPECT_EQ(remote != nullptr, !local) << page;
        if (remote) {
            EXPECT_EQ(remote->address.href(), url->href()) << page;
        }
    }
}

}  // namespace
}  // namespace corvane::shell::access
