// Glob patterns for window and web-view labels, compiled once: '*' matches any
// run of characters, '?' any one character, "[...]" a class ('!' or '^' first
// negates, "a-z" a range), '\' makes the next character literal. Matching is
// case-sensitive and byte by byte; no character is special to '*'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"

namespace corvane::url {

class GlobPattern {
public:
    static Expected<GlobPattern> compile(std::string_view text);

    bool matches(std::string_view label) const;
    const std::string& text() const { return text_; }

    friend bool operator==(const GlobPattern& a, const GlobPattern& b) { return a.text_ == b.text_; }

private:
    struct Token {
        enum class Kind { literal, any_one, any_run, char_class } kind;
        char literal = 0;
        bool negated = false;
        std::vector<std::pair<char, char>> ranges;  // inclusive, for char_class
    };

    GlobPattern() = default;
    bool token_matches(const Token& token, char c) const;

    std::string text_;
    std::vector<Token> tokens_;
    bool plain_literal_ = true;  // no wildcard: compare whole labels
};

}  // namespace corvane::url
