/*
 * Compiles a glob text once into a list of tokens and matches labels against that list without
 * reading the text again. `compile` walks the text byte by byte, turning each '*', '?', escape,
 * bracket class or ordinary byte into one Token, and clears `plain_literal_` as soon as any byte
 * does not stand for itself. `matches` then either compares the whole label with the text or runs
 * the tokens over the label with one backtrack point, using `token_matches` for every token that
 * consumes exactly one byte.
 */
#include "url/glob_pattern.hpp"

namespace corvane::url {

// Fails on a trailing escape, a reversed range or an unclosed class; every other text compiles.
Expected<GlobPattern> GlobPattern::compile(std::string_view text) {
    GlobPattern pattern;
    pattern.text_ = std::string(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        Token token{};
        const char c = text[i];
        if (c == '*') {
            token.kind = Token::Kind::any_run;
            pattern.plain_literal_ = false;
        } else if (c == '?') {
            token.kind = Token::Kind::any_one;
            pattern.plain_literal_ = false;
        } else if (c == '\\') {
            if (i + 1 == text.size())
                return make_error("glob pattern '" + std::string(text) + "' ends with an escape character");
            token.kind = Token::Kind::literal;
            token.literal = text[++i];
            pattern.plain_literal_ = false;  // the text differs from what it matches
        } else if (c == '[') {
            token.kind = Token::Kind::char_class;
            pattern.plain_literal_ = false;
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '!' || text[j] == '^')) {
                token.negated = true;
                ++j;
            }
            // A ']' right after the opening (and negation) is a member, not the end.
            bool first = true;
            // For example, "[]a]" holds ']' and 'a', and "[!a-c]" is a negated range from 'a' to
            // 'c'.
            for (; j < text.size() && (first || text[j] != ']'); ++j, first = false) {
                char low = text[j];
                // An escape inside a class takes the next byte as a member, so "[\]]" holds ']'.
                if (low == '\\' && j + 1 < text.size()) low = text[++j];
                char high = low;
                // A '-' just before ']' is a member, not a range: "[a-]" holds 'a' and '-'.
                if (j + 2 < text.size() && text[j + 1] == '-' && text[j + 2] != ']') {
                    high = text[j + 2];
                    if (high == '\\' && j + 3 < text.size()) {
                        high = text[j + 3];
                        ++j;
                    }
                    j += 2;
                    // Bounds are compared as unsigned bytes, matching how `token_matches` tests
                    // them, so "[z-a]" is refused.
                    if (static_cast<unsigned char>(high) < static_cast<unsigned char>(low))
                        return make_error("glob pattern '" + std::string(text) + "' has a reversed range");
                }
                token.ranges.emplace_back(low, high);
            }
            if (j >= text.size())
                return make_error("glob pattern '" + std::string(text) + "' has an unterminated character class");
            // `i` is left on the closing ']', and the outer loop's ++i steps past it.
            i = j;
        } else {
            token.kind = Token::Kind::literal;
            token.literal = c;
        }
        pattern.tokens_.push_back(std::move(token));
    }
    return pattern;
}

// '*' never consumes a byte here; `matches` handles it before it gets to this call.
bool GlobPattern::token_matches(const Token& token, char c) const {
    switch (token.kind) {
        case Token::Kind::literal:
            return token.literal == c;
        case Token::Kind::any_one:
            return true;
        case Token::Kind::char_class: {
            const auto u = static_cast<unsigned char>(c);
            bool in = false;
            for (const auto& [low, high] : token.ranges)
                if (u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high)) in = true;
            // Comparing with `negated` flips the result of the membership test for "[!...]" and
            // "[^...]".
            return in != token.negated;
        }
        case Token::Kind::any_run:
            break;
    }
    return false;
}

// Greedy match with one backtrack point: the last '*' seen absorbs one more
// character whenever the rest fails. Linear in practice, never exponential.
bool GlobPattern::matches(std::string_view label) const {
    if (plain_literal_) return label == text_;
    std::size_t t = 0, s = 0;
    // `star` equal to the token count means no '*' has been seen yet, so a mismatch fails at once.
    std::size_t star = tokens_.size(), star_s = 0;
    while (s < label.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) {
            star = t++;
            star_s = s;
        } else if (t < tokens_.size() && token_matches(tokens_[t], label[s])) {
            ++t;
            ++s;
        } else if (star != tokens_.size()) {
            // Example: "*b" against "abb": 'a' fails against 'b', so the '*' takes 'a'; 'b'
            // matches, but the last 'b' has no token left, so the '*' takes "ab" and the last 'b'
            // matches.
            t = star + 1;
            s = ++star_s;
        } else {
            return false;
        }
    }
    while (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) ++t;
    return t == tokens_.size();
}

}  // namespace corvane::url
