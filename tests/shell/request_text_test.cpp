// The arguments' reader against nlohmann's own parse of the same text: the
// same value with the same number kinds, or a refusal with nlohmann's reason.
// `fast` says whether simdjson's road answers the case itself; the others
// must reach nlohmann and come back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "shell/bridge/request_text.hpp"
#include "shell/bridge/simd_json_reader.hpp"
#include "tests/shell/json_identity.hpp"

namespace corvane::shell {
namespace {

std::string nested(std::size_t levels, char open, char close) {
    return std::string(levels, open) + std::string(levels, close);
}

std::string nested_objects(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
    return text + "0" + std::string(levels, '}');
}

TEST(RequestText, ReadsArgumentsAsNlohmannDoes) {
    struct Case {
        std::string text;
        bool fast;
        bool too_deep = false;
    };
    const Case cases[] = {
        {R"({"text":"receipt","printerName":null,"copies":2,"ok":true,"off":false})", true},
        {R"([1,"two",[3,[4]],{"five":5}])", true},
        {"[] ", true},
        {"{}", true},
        {R"({"a":{},"b":[],"c":""})", true},
        // Numbers: unsigned when not negative, signed when negative, floating
        // with a fraction or exponent, and at the 64-bit edges.
        {"[0,1,-1,9223372036854775807,9223372036854775808,18446744073709551615]", true},
        {"[-9223372036854775808]", true},
        {"[1.0,1e2,1E-2,-2.5e+3,0.1e-999999999999,1e-400,-0.0,-0e0]", true},
        {"[1.7976931348623157e308,5e-324,4.9406564584124654e-324]", true},
        // Beyond 64 bits nlohmann reads floating numbers; simdjson refuses them.
        {"18446744073709551616", false},
        {"[-9223372036854775809]", false},
        {"123456789012345678901234567890", false},
        // "-0" is a signed zero integer to nlohmann, and "0" beside it stays unsigned.
        {"[-0,0]", false},
        {"[0,-0.5]", false},
        {"1e400", false},
        {"[01]", false},
        {"[1.]", false},
        // Text: escapes, pairs of surrogates, NUL by escape.
        {R"(["\"\\\/\b\f\n\r\t","\u00e9\u20ac","\ud83d\ude00","\u0000","é€😀"])", true},
        {R"({"\u0061":1})", true},
        {R"(["\ud800"])", false},
        {R"(["\udc00"])", false},
        {R"(["\ud800\u0041"])", false},
        {R"(["\ude00\ud83d"])", false},
        {"[\"\xff\"]", false},
        {"[\"\xed\xa0\x80\"]", false},
        {"[\"\xc0\xaf\"]", false},
        {"[\"a\x01\"]", false},
        {std::string("[\"a\0b\"]", 7), false},
        {R"(["\x"])", false},
        // Structure: trailing text, missing parts, repeated keys (the last wins).
        {"[1] x", false},
        {"[1] [2]", false},
        {std::string("[1]\0x", 5), false},  // nlohmann stops at a NUL
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"", false},
        {"  ", false},
        {"tru", false},
        {"\f[1]", false},
        {R"({"a":1,"b":2,"a":3})", true},
        {R"({"a":{"x":1},"a":[2]})", true},
        // Depth: up to the bound, and past it.
        {nested(kMaxArgumentDepth, '[', ']'), true},
        {nested_objects(kMaxArgumentDepth), true},
        {nested(kMaxArgumentDepth + 1, '[', ']'), false, true},
        {nested_objects(kMaxArgumentDepth + 1), false, true},
        {nested(200000, '[', ']'), false, true},
        {std::string(200000, '['), false, true},
    };
    // One reader for every case, as the bridge keeps one: nothing of one
    // text may stay behind for the next.
    SimdJsonReader reader;
    for (const auto& c : cases) {
        const std::string shown = c.text.substr(0, 80);
        const auto got = parse_arguments(c.text, reader);
        EXPECT_EQ(reader.read(c.text, kMaxArgumentDepth).has_value(), c.fast) << shown;

        if (c.too_deep) {
            ASSERT_FALSE(got) << shown;
            EXPECT_EQ(got.error(), "nested deeper than 128 levels") << shown;
            continue;
        }
        const Json reference = Json::parse(c.text, nullptr, false);
        if (reference.is_discarded()) {
            ASSERT_FALSE(got) << shown;
            EXPECT_EQ(got.error().rfind("not valid JSON (", 0), 0u) << got.error();
        } else {
            ASSERT_TRUE(got) << shown << ": " << got.error();
            EXPECT_TRUE(testing::identical_json(*got, reference)) << shown << " read as " << got->dump();
        }
    }
}

}  // namespace
}  // namespace corvane::shell
