// The URL parser against the table in url_cases.json: one test per row,
// named after its section and place in it.
#include "url/url.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::url {
namespace {

using Json = nlohmann::ordered_json;

// One row of the table ready to run; `name` becomes the gtest suffix, so `load_cases` only builds
// it from a checked section name plus "_" and the row's index.
struct UrlCase {
    std::string name;
    std::string input;
    std::optional<std::string> base;
    Json expected;           // the row itself: "failure" or the parts to check
    std::string load_error;  // set on the one row standing for an unreadable table
};

// gtest finds this PrintTo by argument-dependent lookup and uses it to describe a parameter in
// messages, so a failure shows only the input and its base instead of the whole JSON row.
void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << '"' << c.input << '"';
    if (c.base) *out << " against \"" << *c.base << '"';
}

// Section names end up in test names, which accept only letters, digits and underscores; the byte
// goes through unsigned char because std::isalnum on a negative char is undefined.
bool is_test_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Any problem with the table yields a single case carrying `load_error` instead of throwing or
// returning nothing, so it surfaces as one failing test named "table" rather than as a suite with
// no tests.
std::vector<UrlCase> load_cases() {
    const auto broken = [](std::string why) { return std::vector<UrlCase>{{"table", "", {}, {}, std::move(why)}}; };
    std::ifstream file(CORVANE_URL_CASES);
    if (!file) return broken("cannot read " CORVANE_URL_CASES);
    // With exceptions off, malformed JSON gives a discarded value instead of throwing while the
    // suite is being instantiated.
    const Json table = Json::parse(file, nullptr, false);
    if (table.is_discarded() || !table.is_object()) return broken(CORVANE_URL_CASES " is not a JSON object");

    std::vector<UrlCase> cases;
    for (const auto& [section, rows] : table.items()) {
        if (section == "about") continue;
        if (!is_test_name(section) || !rows.is_array()) return broken("section '" + section + "' is not a named list");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Json& row = rows[i];
            // For example, the third row of a section "paths" is named "paths_2".
            const std::string name = section + "_" + std::to_string(i);
            if (!row.is_object() || !row.contains("input") || !row["input"].is_string())
                return broken(name + " has no input");
            UrlCase c{name, row["input"].get<std::string>(), std::nullopt, row, ""};
            if (row.contains("base")) c.base = row["base"].get<std::string>();
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

// A part of the address as the table writes it: a string, a number, or null.
std::optional<Json> part(const Url& url, std::string_view key) {
    // Absent optional parts become JSON null, so a table row can tell "query": null (no '?') from
    // "query": "" (a '?' with nothing after it).
    const auto optional_text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); };
    if (key == "href") return Json(url.href());
    if (key == "origin") return Json(url.origin());
    if (key == "scheme") return Json(url.scheme);
    if (key == "username") return Json(url.username);
    if (key == "password") return Json(url.password);
    if (key == "host") return optional_text(url.host);
    if (key == "port") return url.port ? Json(*url.port) : Json(nullptr);
    if (key == "path") return Json(url.path);
    if (key == "query") return optional_text(url.query);
    if (key == "fragment") return optional_text(url.fragment);
    // A key the table uses but this function does not know returns nothing, which the test reports
    // as an unknown part.
    return std::nullopt;
}

class UrlTable : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlTable, ParsesAsListed) {
    const UrlCase& c = GetParam();
    ASSERT_TRUE(c.load_error.empty()) << c.load_error;

    // The base is parsed first, so a row with an unparsable base fails with the base's own error
    // rather than the input's.
    std::optional<Url> base;
    if (c.base) {
        auto parsed = parse_url(*c.base);
        ASSERT_TRUE(parsed) << "base: " << parsed.error();
        base = std::move(*parsed);
    }
    const auto url = base ? parse_url(c.input, *base) : parse_url(c.input);

    // A row marked "failure" only checks that parsing fails; it lists no parts to compare.
    if (c.expected.value("failure", false)) {
        if (url) ADD_FAILURE() << "expected a failure, parsed as " << url->href();
        return;
    }
    ASSERT_TRUE(url) << url.error();
    // Requiring href means every row that parses checks at least the full serialisation.
    ASSERT_TRUE(c.expected.contains("href")) << "a row that parses names its href";
    // ordered_json keeps the row's keys in file order, so mismatches are reported in the order the
    // table lists them; "input", "base" and "why" describe the row and are not parts.
    for (const auto& [key, want] : c.expected.items()) {
        if (key == "input" || key == "base" || key == "why") continue;
        const auto got = part(*url, key);
        ASSERT_TRUE(got) << "unknown part '" << key << "' in the table";
        EXPECT_EQ(*got, want) << key;
    }

    // What the parser writes out reads back as the same address.
    const auto again = parse_url(url->href());
    ASSERT_TRUE(again) << url->href() << ": " << again.error();
    // Round trip: serialising and reparsing must give a Url equal in every field, not just the
    // same text.
    EXPECT_TRUE(*again == *url) << url->href() << " reads back as " << again->href();
}

// The name generator turns each row's `name` into its test's suffix, which gtest accepts only
// because it is letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UrlTable, testing::ValuesIn(load_cases()),
                         [](const testing::TestParamInfo<UrlCase>& row) { return row.param.name; });

}  // namespace
}  // namespace corvane::url
