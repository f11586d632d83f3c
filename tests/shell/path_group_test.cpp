// The path group's argument handling, and its base directories resolved from
// a real temporary home folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// Each command runs through the group's call path with JSON arguments. A null `ext` is treated as
// no extension, so the basename keeps ".txt", while a string `ext` strips it.
TEST(PathGroup, AnswersEachCommandFromItsArguments) {
    testing::FakeApp app;
    auto group = make_path_group();
    const struct {
        std::string_view command;
        Json args;
        Json expected;
    } table[] = {
        {"basename", {{"path", "/a/b.txt"}, {"ext", "txt"}}, "b"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, "b.txt"},
        {"dirname", {{"path", "/a/b.txt"}}, "/a"},
        {"extname", {{"path", "/a/b.txt"}}, "txt"},
        {"is_absolute", {{"path", "a"}}, false},
        {"normalize", {{"path", "/a/../b/"}}, "/b"},
        {"join", {{"paths", {"a", "b"}}}, "a/b"},
        {"resolve", {{"paths", {"/x", "a", "..", "b"}}}, "/x/b"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*group, app, row.command, row.args);
        // `known` means the group recognised the command name. `ok()` means it answered without an
        // error.
        ASSERT_TRUE(outcome.known && outcome.ok()) << row.command << ": " << outcome.error();
        EXPECT_EQ(outcome.value(), row.expected) << row.command << " " << row.args;
    }
}

// Every row names a known command that must answer with a failure whose message contains the given
// part. Wrong shapes name the offending argument in backticks, and wrong values, such as a
// relative resolve or an unknown directory, have their own wording.
TEST(PathGroup, RefusesArgumentsOfTheWrongShape) {
    testing::FakeApp app;
    auto group = make_path_group();
    const struct {
        std::string_view command;
        Json args;
        std::string_view part;
    } table[] = {
        {"dirname", Json::object(), "`path`"},
        {"dirname", {{"path", 5}}, "`path`"},
        {"basename", {{"path", "a"}, {"ext", 1}}, "`ext`"},
        {"join", {{"paths", "a/b"}}, "`paths`"},
        {"join", {{"paths", {"a", 1}}}, "`paths`"},
        {"resolve", {{"paths", {"a", "b"}}}, "absolute"},
        {"extname", {{"path", "README"}}, "no extension"},
        {"resolve_directory", Json::object(), "`directory`"},
        {"resolve_directory", {{"directory", true}}, "`directory`"},
        {"resolve_directory", {{"directory", 99}}, "unknown base directory"},
        {"resolve_directory", {{"directory", "downloads"}}, "unknown base directory"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*group, app, row.command, row.args);
        // A refused argument still yields a delivered answer, not an unknown command.
        ASSERT_TRUE(outcome.known && outcome.answer) << row.command;
        EXPECT_FALSE(outcome.answer->ok) << row.command << " " << row.args;
        EXPECT_NE(outcome.error().find(row.part), std::string::npos) << outcome.error();
    }
}

// Makes a fresh directory and points HOME at it for the object's lifetime. It clears the XDG
// overrides so that config, data and cache paths can only come from HOME.
class TemporaryHome {
public:
    TemporaryHome() {
        char pattern[] = "/tmp/corvane-home-XXXXXX";
        // mkdtemp replaces the X's in the pattern in place and returns that same buffer, which is
        // copied into path_ before the buffer leaves scope.
        path_ = mkdtemp(pattern);
        setenv("HOME", path_.c_str(), 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(variable);
    }
    // Deletes the whole temporary tree, including anything resolve_directory may have caused to be
    // created.
    ~TemporaryHome() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Base directories are looked up under the temporary home. The app ones end in the bundle
// identifier, the number 10 selects the same directory as "appCache", a relative `path` is joined
// and normalized, and an empty `path` gives the base directory itself.
TEST(PathGroup, ResolvesBaseDirectoriesUnderTheHomeWithTheBundleIdentifier) {
    const TemporaryHome home;
    testing::FakeApp app;
    app.app_context.config.bundleIdentifier = "com.corvane.pos";
    auto group = make_path_group();
    const struct {
        Json args;
        std::string expected;
    } table[] = {
        {{{"directory", "appCache"}}, home.path() + "/.cache/com.corvane.pos"},
        {{{"directory", 10}}, home.path() + "/.cache/com.corvane.pos"},
        {{{"directory", "home"}, {"path", "a/./b/"}}, home.path() + "/a/b"},
        {{{"directory", "appConfig"}, {"path", ""}}, home.path() + "/.config/com.corvane.pos"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*group, app, "resolve_directory", row.args);
        ASSERT_TRUE(outcome.ok()) << row.args << ": " << outcome.error();
        EXPECT_EQ(outcome.value(), row.expected) << row.args;
    }
    // A `path` that is already absolute is refused, with a message asking for a relative one.
    const auto absolute = call_group(*group, app, "resolve_directory", {{"directory", "home"}, {"path", "/etc"}});
    EXPECT_NE(absolute.error().find("relative"), std::string::npos) << absolute.error();
}

}  // namespace
}  // namespace corvane::shell
