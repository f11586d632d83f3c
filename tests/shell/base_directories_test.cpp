/*
 * Tests base-directory resolution for Linux and macOS against an injected environment and a fixed
 * identifier. Each test builds its own environment, a function from variable name to optional
 * value, so it controls exactly which variables exist. The tests cover the layout derived from
 * HOME alone, XDG and TMPDIR overrides, a missing or unusable HOME, identifiers that cannot form
 * one directory name, and the mapping of directories to names and numbers.
 */
#include "shell/api/base_directories.hpp"

#include <gtest/gtest.h>

#include <map>

namespace corvane::shell {
namespace {

// The identifier that the App* directories append as their last component.
constexpr std::string_view kId = "com.corvane.pos";

// std::less<> makes the map transparent, so `find` accepts the string_view without building a
// std::string. An absent variable yields nullopt, which differs from a variable that is set but
// empty (HOME "" below).
Environment environment(std::map<std::string, std::string, std::less<>> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// Folds both outcomes into one string, prefixing failures with "error: ". A table mismatch then
// shows the error text instead of an unreadable empty result.
std::string resolved(BaseDirectory directory, Platform platform, const Environment& env) {
    auto path = resolve_base_directory(directory, platform, env, kId);
    return path ? *path : "error: " + path.error();
}

// HOME ends in a slash but no expected path doubles it: "/home/till/" gives "/home/till" and
// "/home/till/.config". On macOS, Config, Data and LocalData share Application Support, and AppLog
// moves to Library/Logs rather than sitting under the data folder.
TEST(BaseDirectories, FollowEachPlatformsRulesFromTheHomeAlone) {
    const auto env = environment({{"HOME", "/home/till/"}});
    const struct {
        BaseDirectory directory;
        std::string linux_path;
        std::string mac_path;
    } table[] = {
        {BaseDirectory::Home, "/home/till", "/home/till"},
        {BaseDirectory::Config, "/home/till/.config", "/home/till/Library/Application Support"},
        {BaseDirectory::Data, "/home/till/.local/share", "/home/till/Library/Application Support"},
        {BaseDirectory::LocalData, "/home/till/.local/share", "/home/till/Library/Application Support"},
        {BaseDirectory::Cache, "/home/till/.cache", "/home/till/Library/Caches"},
        {BaseDirectory::Temp, "/tmp", "/tmp"},
        {BaseDirectory::AppConfig, "/home/till/.config/com.corvane.pos",
         "/home/till/Library/Application Support/com.corvane.pos"},
        {BaseDirectory::AppData, "/home/till/.local/share/com.corvane.pos",
         "/home/till/Library/Application Support/com.corvane.pos"},
        {BaseDirectory::AppLocalData, "/home/till/.local/share/com.corvane.pos",
         "/home/till/Library/Application Support/com.corvane.pos"},
        {BaseDirectory::AppCache, "/home/till/.cache/com.corvane.pos", "/home/till/Library/Caches/com.corvane.pos"},
        {BaseDirectory::AppLog, "/home/till/.local/share/com.corvane.pos/logs",
         "/home/till/Library/Logs/com.corvane.pos"},
    };
    for (const auto& row : table) {
        // The enum is printed as an int so a failing row can be identified.
        EXPECT_EQ(resolved(row.directory, Platform::Linux, env), row.linux_path) << static_cast<int>(row.directory);
        EXPECT_EQ(resolved(row.directory, Platform::MacOS, env), row.mac_path) << static_cast<int>(row.directory);
    }
}

// On Linux, the absolute XDG_CONFIG_HOME gives "/xdg/config/…". The relative XDG_CACHE_HOME is
// ignored, so the cache falls back to "/h/.cache/…". AppLog follows XDG_DATA_HOME plus "logs", and
// TMPDIR moves Temp to "/var/tmp". On macOS the XDG config value is not consulted.
TEST(BaseDirectories, AbsoluteXdgVariablesWinOnLinuxOnlyAndRelativeOnesAreIgnored) {
    const auto env = environment({{"HOME", "/h"},
                                  {"XDG_CONFIG_HOME", "/xdg/config"},
                                  {"XDG_CACHE_HOME", "relative/cache"},
                                  {"XDG_DATA_HOME", "/xdg/data"},
                                  {"TMPDIR", "/var/tmp"}});
    EXPECT_EQ(resolved(BaseDirectory::AppConfig, Platform::Linux, env), "/xdg/config/com.corvane.pos");
    EXPECT_EQ(resolved(BaseDirectory::AppCache, Platform::Linux, env), "/h/.cache/com.corvane.pos");
    EXPECT_EQ(resolved(BaseDirectory::AppLog, Platform::Linux, env), "/xdg/data/com.corvane.pos/logs");
    EXPECT_EQ(resolved(BaseDirectory::Temp, Platform::Linux, env), "/var/tmp");
    EXPECT_EQ(resolved(BaseDirectory::AppConfig, Platform::MacOS, env), "/h/Library/Application Support/com.corvane.pos");
}

// An unset HOME, an empty HOME and the relative "till" are all unusable. Every home-based
// directory must fail with an error that mentions HOME.
TEST(BaseDirectories, WithoutAUsableHomeEveryHomeBasedDirectoryFails) {
    for (const auto& env : {environment({}), environment({{"HOME", ""}}), environment({{"HOME", "till"}})}) {
        for (auto directory : {BaseDirectory::Home, BaseDirectory::AppCache, BaseDirectory::AppLog}) {
            auto path = resolve_base_directory(directory, Platform::Linux, env, kId);
            // The streamed `*path` is evaluated only when the assertion fails, that is, when
            // resolution wrongly succeeded, so the message shows the path it produced.
            ASSERT_FALSE(path) << *path;
            EXPECT_NE(path.error().find("HOME"), std::string::npos);
        }
        // An absolute XDG value needs no home.
        EXPECT_EQ(resolved(BaseDirectory::Cache, Platform::Linux, environment({{"XDG_CACHE_HOME", "/c"}})), "/c");
    }
}

// Empty, ".", ".." and a value containing a slash cannot be a single directory component, so
// AppData resolution must fail for each.
TEST(BaseDirectories, AnIdentifierThatCannotBeOneDirectoryNameIsRefused) {
    const auto env = environment({{"HOME", "/h"}});
    for (std::string_view id : {"", "..", ".", "com/corvane"})
        EXPECT_FALSE(resolve_base_directory(BaseDirectory::AppData, Platform::Linux, env, id)) << id;
}

// The camelCase names and the numbers 1 to 11, in table order, must select the same directory.
// Both 0 and 12 fall just outside that range. "AppCache" is refused, so names match
// case-sensitively.
TEST(BaseDirectories, NamesAndNumbersNameTheSameDirectories) {
    const struct {
        std::string_view name;
        long number;
    } table[] = {{"home", 1}, {"config", 2}, {"data", 3}, {"localData", 4}, {"cache", 5}, {"temp", 6},
                 {"appConfig", 7}, {"appData", 8}, {"appLocalData", 9}, {"appCache", 10}, {"appLog", 11}};
    for (const auto& row : table) {
        auto by_name = base_directory_from_name(row.name);
        auto by_number = base_directory_from_number(row.number);
        ASSERT_TRUE(by_name && by_number) << row.name;
        EXPECT_EQ(*by_name, *by_number) << row.name;
    }
    EXPECT_FALSE(base_directory_from_number(0));
    EXPECT_FALSE(base_directory_from_number(12));
    EXPECT_FALSE(base_directory_from_name("AppCache"));
}

}  // namespace
}  // namespace corvane::shell
