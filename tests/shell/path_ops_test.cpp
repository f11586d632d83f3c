/*
 * Checks the pure path helpers directly, with no group or app around them. Each case pairs an
 * input with either the expected text or an "error:" marker followed by part of the message, and
 * one shared checker handles both kinds. The single-argument operations share one table. Join and
 * resolve share another, so that for the same parts the difference between gluing and restarting
 * at each absolute part can be seen side by side.
 */
#include "shell/groups/path/path_ops.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::shell {
namespace {

// An expected text, or "error:" and a part of the error.
struct Case {
    // Shown in failure messages to identify the case.
    std::string input;
    std::string expected;
};

// An expected value starting with "error:" requires a failure whose message contains the text
// after those six characters. Any other expected value requires success with exactly that text.
void expect_outcome(const Expected<std::string>& result, const Case& c, std::string_view op) {
    if (c.expected.starts_with("error:")) {
        // The streamed message is only built when the assertion fails, that is, when a value is
        // present, so dereferencing here reads a real value.
        ASSERT_FALSE(result) << op << "(" << c.input << ") gave " << *result;
        EXPECT_NE(result.error().find(c.expected.substr(6)), std::string::npos) << result.error();
    } else {
        ASSERT_TRUE(result) << op << "(" << c.input << "): " << result.error();
        EXPECT_EQ(*result, c.expected) << op << "(" << c.input << ")";
    }
}

// Each row binds one operation to its cases. basename is wrapped in a lambda because it also takes
// an extension argument, and a plain function pointer cannot carry that default.
TEST(PathOps, SingleComponentOperations) {
    using Op = std::function<Expected<std::string>(std::string_view)>;
    const struct {
        std::string_view name;
        Op op;
        std::vector<Case> cases;
    } table[] = {
        {"basename", [](std::string_view p) { return path_basename(p); },
         {{"/a/b.txt", "b.txt"}, {"a/b/", "b"}, {"a//b//", "b"}, {"b", "b"}, {"/a/..", ".."},
          {"/", "error:no final component"}, {"///", "error:no final component"}, {"", "error:empty"}}},
        {"dirname", path_dirname,
         {{"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"a/b", "a"}, {"a//b", "a"}, {"/a//b", "/a"},
          {"a", "error:no parent"}, {"/", "error:no parent"}, {"", "error:empty"}}},
        {"extname", path_extname,
         {{"a/b.txt", "txt"}, {"b.tar.gz", "gz"}, {"/x/b.txt/", "txt"}, {"a.b/c", "error:no extension"},
          {".profile", "error:no extension"}, {"name.", "error:no extension"}, {"", "error:empty"}}},
        {"normalize", path_normalize,
         {{"/a/./b/../c/", "/a/c"}, {"a//b", "a/b"}, {"a/..", "."}, {"../a/../..", "../.."}, {"/../a", "/a"},
          {"/", "/"}, {"./", "."}, {"", "error:empty"}}},
    };
    for (const auto& row : table)
        for (const auto& c : row.cases) expect_outcome(row.op(c.input), c, row.name);
}

// The extension is matched with or without its leading dot. It is only dropped when it is a real
// suffix after a dot and something remains in front: ".txt" stays whole and "btxt" does not match.
TEST(PathOps, BasenameDropsTheGivenExtensionOnlyWhenANameRemains) {
    EXPECT_EQ(*path_basename("/a/b.txt", "txt"), "b");
    EXPECT_EQ(*path_basename("/a/b.txt", ".txt"), "b");
    EXPECT_EQ(*path_basename("/a/b.txt", "md"), "b.txt");
    EXPECT_EQ(*path_basename("/a/.txt", "txt"), ".txt");
    EXPECT_EQ(*path_basename("/a/btxt", "txt"), "btxt");
}

TEST(PathOps, IsAbsolute) {
    EXPECT_TRUE(*path_is_absolute("/a"));
    EXPECT_FALSE(*path_is_absolute("a/b"));
    EXPECT_FALSE(*path_is_absolute("./a"));
    // Empty input is an error, not false, so the whole Expected converts to false.
    EXPECT_FALSE(path_is_absolute(""));
}

// Join glues every part in order, while resolve restarts at each absolute part. For example {"/a",
// "/b", "c"} joins to "/a/b/c" but resolves to "/b/c". Empty parts are skipped, and at least one
// part must be non-empty.
TEST(PathOps, JoinAndResolve) {
    const struct {
        std::vector<std::string> parts;
        std::string joined;
        std::string resolved;
    } table[] = {
        {{"/a", "b", "c.txt"}, "/a/b/c.txt", "/a/b/c.txt"},
        {{"a/", "/b"}, "a/b", "/b"},
        {{"/a", "", "b/../c"}, "/a/c", "/a/c"},
        {{"/a", "/b", "c"}, "/a/b/c", "/b/c"},
        {{"a", "b"}, "a/b", "error:absolute path"},
        {{"/a", ".."}, "/", "/"},
        {{"", ""}, "error:non-empty", "error:non-empty"},
        {{}, "error:non-empty", "error:non-empty"},
    };
    for (const auto& row : table) {
        // The parts are bracketed so that empty parts stay visible in failure messages.
        std::string input;
        for (const auto& part : row.parts) input += "[" + part + "]";
        expect_outcome(path_join(row.parts), {input, row.joined}, "join");
        expect_outcome(path_resolve(row.parts), {input, row.resolved}, "resolve");
    }
}

}  // namespace
}  // namespace corvane::shell
