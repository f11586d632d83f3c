// The start-at-login entry in both forms, written into temporary home folders
// and checked by the desktop's own validators.
#include "shell/plugins/autostart/autostart_plugin.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/plugins/autostart/login_entry.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/group_call.hpp"

namespace corvane::shell::plugins {
namespace {

namespace fs = std::filesystem;

// The identifier is passed to login_entry_path and set as the fake application's bundle
// identifier; the entry files in these tests are named after the package name instead.
constexpr std::string_view kId = "com.corvane.pos";

// Each instance is a unique, freshly made folder under the system temporary folder, removed with
// everything in it when the instance is destroyed.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (fs::temp_directory_path() / "autostart-home-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it must get the string's own writable
        // buffer.
        root_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryHome() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

// Lookups only see the given map: a name not in it gives nullopt, as if the variable were unset.
Environment environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto it = values.find(std::string(name));
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

std::string read(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a command line, giving its exit status and what it printed.
std::pair<int, std::string> run(const std::string& command) {
    std::string output;
    // Appending 2>&1 folds the command's error output into what is read, so a validator's
    // complaints show up in the report.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // A failed popen gives -1, and so does a command that did not exit normally, such as one
    // killed by a signal.
    const int status = pipe ? ::pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string quoted_for_shell(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(LoginEntry, ExecQuotesReservedCharactersAndEscapesPercentAndBackslash) {
    struct Case {
        std::string path, exec;
    };
    const Case cases[] = {
        {"/opt/corvane/corvane-pos", "/opt/corvane/corvane-pos"},
        {"/opt/Corvane POS/corvane-pos", "\"/opt/Corvane POS/corvane-pos\""},
        {"/opt/100%/pos", "/opt/100%%/pos"},
        {"/opt/a\"b/pos", "\"/opt/a\\\\\"b/pos\""},          // \" under the string escapes
        {"/opt/a$b`c/pos", "\"/opt/a\\\\$b\\\\`c/pos\""},
        {"/opt/back\\slash/pos", "\"/opt/back\\\\\\\\slash/pos\""},  // four backslashes in the file
        {"/opt/it's/pos", "\"/opt/it's/pos\""},
    };
    // Streaming the path names the failing case.
    for (const auto& c : cases) EXPECT_EQ(desktop_exec_argument(c.path), c.exec) << c.path;
}

// Under Linux the entry goes to HOME/.config/autostart unless XDG_CONFIG_HOME is set, and under
// macOS to HOME/Library/LaunchAgents as a .plist. In both, the file name comes from the display
// name.
TEST(LoginEntry, LivesWhereEachPlatformLooksForIt) {
    const auto env = environment({{"HOME", "/home/till"}});
    EXPECT_EQ(login_entry_path(Platform::Linux, env, kId, "Corvane POS").value(), "/home/till/.config/autostart/Corvane POS.desktop");
    EXPECT_EQ(login_entry_path(Platform::Linux, environment({{"HOME", "/home/till"}, {"XDG_CONFIG_HOME", "/cfg"}}), kId,
                               "Corvane POS")
                  .value(),
              "/cfg/autostart/Corvane POS.desktop");
    EXPECT_EQ(login_entry_path(Platform::MacOS, env, kId, "Corvane POS").value(),
              "/home/till/Library/LaunchAgents/Corvane POS.plist");
    // An empty name, "..", or a name containing a slash gives no path at all.
    for (const char* bad : {"", "..", "a/b"}) EXPECT_FALSE(login_entry_path(Platform::Linux, env, kId, bad)) << bad;
}

// Each test gets a fresh home and fake application. The package name set here becomes the entry's
// file name and, on macOS, its Label.
class AutostartPluginTest : public ::testing::TestWithParam<Platform> {
protected:
    AutostartPluginTest() {
        app.app_context.package.name = "Corvane POS";
        app.app_context.config.bundleIdentifier = std::string(kId);
    }

    testing::Outcome call(AutostartPlugin& plugin, std::string_view command) {
        return testing::call_group(plugin, app, command);
    }

    TemporaryHome home;
    testing::FakeApp app;
};

TEST_P(AutostartPluginTest, EnableWritesAValidEntryThatDisableRemoves) {
    // The executable folder holds both a space and a percent sign, so the Exec line needs quoting
    // and %% escaping at once; the file itself is never created.
    const std::string executable = (home.path() / "Corvane POS 100%" / "corvane-pos").string();
    AutostartPlugin plugin(LoginEntrySite{GetParam(), environment({{"HOME", home.path().string()}}), executable});
    const fs::path entry = GetParam() == Platform::MacOS ? home.path() / "Library/LaunchAgents/Corvane POS.plist"
                                                         : home.path() / ".config/autostart/Corvane POS.desktop";

    // The order matters: first it is off, then disabling the missing entry must succeed, and only
    // then is the entry written.
    EXPECT_EQ(call(plugin, "is_enabled").value(), false);
    EXPECT_TRUE(call(plugin, "disable").ok()) << "disabling a missing entry is no error";
    const auto enabled = call(plugin, "enable");
    ASSERT_TRUE(enabled.ok()) << enabled.error();
    EXPECT_EQ(call(plugin, "is_enabled").value(), true);
    ASSERT_TRUE(fs::is_regular_file(entry));

    if (GetParam() == Platform::MacOS) {
        // Python's plistlib reads the file and prints it as JSON, so the comparison is of
        // structure rather than of XML text.
        const auto [status, parsed] = run(
            "python3 -c 'import plistlib,sys,json; d=plistlib.load(open(sys.argv[1],\"rb\")); print(json.dumps(d))' " +
            quoted_for_shell(entry.string()));
        ASSERT_EQ(status, 0) << parsed;
        EXPECT_EQ(Json::parse(parsed),
                  (Json{{"Label", "Corvane POS"}, {"ProgramArguments", {executable}}, {"RunAtLoad", true}}));
    } else {
        // Both conditions are needed: exit status 0 and empty output, so even a warning fails the
        // test.
        const auto [status, report] = run("desktop-file-validate " + quoted_for_shell(entry.string()));
        EXPECT_EQ(status, 0) << report;
        EXPECT_EQ(report, "") << report;
        // The space forces quotes and the % in the folder name is written as %%.
        EXPECT_NE(read(entry).find("Exec=\"" + home.path().string() + "/Corvane POS 100%%/corvane-pos\"\n"),
                  std::string::npos)
            << read(entry);
    }
    // No temporary file is left beside the entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    // Disabling deletes the file, and is_enabled follows the file's presence.
    EXPECT_TRUE(call(plugin, "disable").ok());
    EXPECT_EQ(call(plugin, "is_enabled").value(), false);
    EXPECT_FALSE(fs::exists(entry));
}

// Regular files are put where both platforms' folders would go, so either parameter meets one.
TEST_P(AutostartPluginTest, AFolderThatCannotBeMadeIsAClearError) {
    // A file where the entry's folder must be (permission bits would not stop root).
    fs::create_directories(home.path() / "Library");
    fs::create_directories(home.path() / ".config");
    std::ofstream(home.path() / "Library/LaunchAgents") << "not a folder";
    std::ofstream(home.path() / ".config/autostart") << "not a folder";
    AutostartPlugin plugin(LoginEntrySite{GetParam(), environment({{"HOME", home.path().string()}}), "/opt/pos"});
    const auto enabled = call(plugin, "enable");
    EXPECT_FALSE(enabled.ok());
    // The error has to say it "cannot" do something, not just fail.
    EXPECT_NE(enabled.error().find("cannot"), std::string::npos) << enabled.error();
    // A failed enable leaves nothing that reads as enabled.
    EXPECT_EQ(call(plugin, "is_enabled").value(), false);
}

// The name generator turns each platform into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Platforms, AutostartPluginTest, ::testing::Values(Platform::Linux, Platform::MacOS),
                         [](const ::testing::TestParamInfo<Platform>& p) { return p.param == Platform::MacOS ? "MacOS" : "Linux"; });

// An empty executable path makes the plugin name the running program, which here is the test
// binary, compared by its canonical path from /proc/self/exe.
TEST(AutostartPlugin, StartsTheRunningProgramByItsCanonicalPath) {
    TemporaryHome home;
    testing::FakeApp app;
    app.app_context.package.name = "Corvane POS";
    app.app_context.config.bundleIdentifier = std::string(kId);
    AutostartPlugin plugin(LoginEntrySite{Platform::MacOS, environment({{"HOME", home.path().string()}}), ""});
    ASSERT_TRUE(testing::call_group(plugin, app, "enable").ok());
    const std::string text = read(home.path() / "Library/LaunchAgents/Corvane POS.plist");
    EXPECT_NE(text.find("<string>" + fs::canonical("/proc/self/exe").string() + "</string>"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane::shell::plugins
