// The file-system plugin on real files: what its scope admits, how paths
// that try to leave it are refused, and what reads and writes leave behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "shell/plugins/fs/fs_plugin.hpp"
#include "shell/plugins/fs/text_files.hpp"
#include "temp_folder.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/group_call.hpp"

namespace corvane::shell::testing {
namespace {

using plugins::FsPlugin;
using plugins::FsScope;

// Tests grant access by calling allow_file or allow_folder on the scope that the plugin shares.
struct FsFixture : ::testing::Test {
    std::shared_ptr<FsScope> scope = std::make_shared<FsScope>();
    FsPlugin plugin{scope};
    FakeApp app;
    TempFolder root;

    Outcome exists(const std::string& path) { return call_group(plugin, app, "exists", {{"path", path}}); }
    Outcome read(const std::string& path) { return call_group(plugin, app, "read_text_file", {{"path", path}}); }
    Outcome write(const std::string& path, const std::string& text) {
        return call_group(plugin, app, "write_text_file", {{"path", path}, {"contents", text}});
    }
};

// The cases are an existing file, the root, a relative name, an empty string, and a spelling with
// ".." that leads back to the folder. Each error repeats the path as given, not resolved.
TEST_F(FsFixture, AnEmptyScopeForbidsEveryPathAsThePageWroteIt) {
    const std::string file = root.write("kept.txt", "kept");
    for (const std::string& path : {file, std::string("/"), std::string("kept.txt"), std::string(""),
                                    root.path() + "/../" + std::filesystem::path(root.path()).filename().string()}) {
        EXPECT_EQ(exists(path).error(), "forbidden path: " + path);
        EXPECT_EQ(read(path).error(), "forbidden path: " + path);
        EXPECT_EQ(write(path, "x").error(), "forbidden path: " + path);
    }
    // The refused write left the file as it was.
    EXPECT_EQ(file_text(file), "kept");
}

TEST_F(FsFixture, APickedFileAdmitsItselfUnderAnySpellingAndNoNeighbour) {
    // A file may be granted before it exists.
    const std::string picked = root / "picked.txt";  // picked in a save dialog: not there yet
    scope->allow_file(picked);
    // A granted missing file answers false rather than an error.
    EXPECT_EQ(exists(picked).value(), false);
    ASSERT_TRUE(write(picked, "first").ok()) << write(picked, "first").error();
    EXPECT_EQ(file_text(picked), "first");
    // Doubled slashes, "." and ".." after a folder that does not exist all lead to the same
    // granted file.
    for (const std::string& spelling : {picked, root.path() + "//picked.txt", root.path() + "/./picked.txt",
                                        root.path() + "/missing/../picked.txt"})
        EXPECT_EQ(read(spelling).value(), "first") << spelling;
    EXPECT_EQ(exists(picked).value(), true);

    const std::string neighbour = root.write("neighbour.txt", "theirs");
    EXPECT_EQ(read(neighbour).error(), "forbidden path: " + neighbour);
    EXPECT_EQ(write(neighbour, "ours").error(), "forbidden path: " + neighbour);
    // Granting a file does not admit its own folder.
    EXPECT_EQ(exists(root.path()).error(), "forbidden path: " + root.path());
    EXPECT_EQ(file_text(neighbour), "theirs");
    // A NUL and more bytes after the granted path must be refused rather than cut short to the
    // granted name.
    const std::string with_nul = picked + std::string("\0.x", 3);
    EXPECT_EQ(read(with_nul).error(), "forbidden path: " + with_nul);
}

TEST_F(FsFixture, APickedFolderAdmitsWhatIsBelowItButNoWayOut) {
    TempFolder outside;
    const std::string secret = outside.write("secret.txt", "secret");
    const std::string folder = root / "picked";
    root.write("picked/sub/inner.txt", "inner");
    // Inside the folder go a link to a folder outside, a symbolic and a hard link to the outside
    // secret, and a link to a file that stays inside.
    std::filesystem::create_symlink(outside.path(), folder + "/to-outside");
    std::filesystem::create_symlink(secret, folder + "/secret-link.txt");
    std::filesystem::create_hard_link(secret, folder + "/secret-hard.txt");
    root.write("picked/sub/linked.txt", "inner");
    std::filesystem::create_symlink(folder + "/sub/linked.txt", folder + "/inner-link.txt");
    scope->allow_folder(folder);

    EXPECT_EQ(read(folder + "/sub/inner.txt").value(), "inner");
    EXPECT_EQ(exists(folder + "/sub/none.txt").value(), false);
    ASSERT_TRUE(write(folder + "/sub/new.txt", "new").ok());
    EXPECT_EQ(file_text(folder + "/sub/new.txt"), "new");
    // A link that stays inside the folder is followed to where it leads.
    EXPECT_EQ(read(folder + "/inner-link.txt").value(), "inner");

    // Each way out must be refused: through the folder link, the file link, the hard link, ".."
    // out and into the outside folder, and ".." to a neighbour.
    for (const std::string& escape : {folder + "/to-outside/secret.txt", folder + "/secret-link.txt",
                                      folder + "/secret-hard.txt", folder + "/../" + "picked/../../" +
                                          std::filesystem::path(outside.path()).filename().string() + "/secret.txt",
                                      folder + "/sub/../../neighbour.txt"}) {
        EXPECT_EQ(read(escape).error(), "forbidden path: " + escape);
    }
    EXPECT_EQ(write(folder + "/to-outside/secret.txt", "gone").error(),
              "forbidden path: " + folder + "/to-outside/secret.txt");
    // The refused write left the secret unchanged.
    EXPECT_EQ(file_text(secret), "secret");
}

// The grant was made for a regular file; once the same path is a link to a file outside, both read
// and write are refused.
TEST_F(FsFixture, APickedFileReplacedByASymlinkLeadsNowhere) {
    TempFolder outside;
    const std::string secret = outside.write("secret.txt", "secret");
    const std::string picked = root.write("picked.txt", "mine");
    scope->allow_file(picked);
    std::filesystem::remove(picked);
    std::filesystem::create_symlink(secret, picked);
    EXPECT_EQ(read(picked).error(), "forbidden path: " + picked);
    EXPECT_EQ(write(picked, "overwritten").error(), "forbidden path: " + picked);
    EXPECT_EQ(file_text(secret), "secret");
}

TEST_F(FsFixture, OnlyRegularUtf8FilesWithinTheBoundAreRead) {
    scope->allow_folder(root.path());
    const std::string fifo = root / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO is refused before it is opened; opening it for reading would block until a writer
    // appeared.
    EXPECT_EQ(read(fifo).error(), "not a regular file: " + fifo);  // at once: no writer is waited for
    // A folder is refused for reading and for writing alike.
    EXPECT_EQ(read(root.path()).error(), "not a regular file: " + root.path());
    EXPECT_EQ(write(root.path(), "x").error(), "not a regular file: " + root.path());

    // A lone \xe9 byte is not valid UTF-8; the two- and three-byte sequences in the next file are.
    const std::string latin1 = root.write("latin1.txt", "caf\xe9");
    EXPECT_EQ(read(latin1).error(), "not UTF-8 text: " + latin1);
    const std::string utf8 = root.write("utf8.txt", "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(read(utf8).value(), "caf\xc3\xa9 \xe2\x82\xac");

    // One byte over the limit is refused; exactly the limit is read in full.
    const std::string large = root.write("large.txt", std::string(plugins::kMaxTextFileBytes + 1, 'a'));
    EXPECT_EQ(read(large).error(), "file too large: " + large + " (the limit is 16 MiB)");
    std::filesystem::resize_file(large, plugins::kMaxTextFileBytes);
    EXPECT_EQ(read(large).value().get<std::string>().size(), plugins::kMaxTextFileBytes);
    // A missing file has its own error, distinct from a forbidden one.
    EXPECT_EQ(read(root / "none.txt").error(), "no such file: " + root / "none.txt");
}

TEST_F(FsFixture, AFailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile) {
    const std::string target = root.write("receipt.txt", "old content");
    // The mode is set to an unusual value so that the check at the end can tell whether the
    // replaced file kept it.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    scope->allow_file(target);

    // The disk is full once the file grows past a few bytes.
    const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Outcome failed = write(target, "new content that does not fit");
    // The limit and the handler are restored before any assertion, so a failing check cannot leave
    // the process limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previous_handler);

    // "File too large" is the system's message for the error that the size limit causes.
    EXPECT_EQ(failed.error(), "cannot write " + target + ": File too large");
    EXPECT_EQ(file_text(target), "old content");
    // The old content is intact and the folder holds only the target, so no temporary file
    // survives the failure.
    EXPECT_EQ(folder_names(root.path()), std::vector<std::string>{"receipt.txt"});

    // A write that succeeds replaces the content, still leaves a single entry, and keeps the 0640
    // mode.
    ASSERT_TRUE(write(target, "new content").ok());
    EXPECT_EQ(file_text(target), "new content");
    EXPECT_EQ(folder_names(root.path()), std::vector<std::string>{"receipt.txt"});
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);  // the replaced file keeps its mode
}

TEST_F(FsFixture, ArgumentsAreReadByTheShellsReader) {
    scope->allow_folder(root.path());
    // The missing key is reported in the shell's wording, naming the argument and the full
    // command.
    EXPECT_EQ(call_group(plugin, app, "exists", Json::object()).error(),
              "invalid argument `path` for command `plugin:fs|exists`: missing required key");
    // A missing contents argument is refused before anything is written: no file appears.
    EXPECT_NE(call_group(plugin, app, "write_text_file", {{"path", root / "a.txt"}}).error().find("contents"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root / "a.txt"));
}

TEST_F(FsFixture, ADropJoinsTheScopeAndIsToldToTheDroppingPage) {
    FakeWindow& window = app.add_window("main");
    // The listener is for the drop event in window and web view "main", under id 7, which the
    // delivered event must carry.
    app.bus.listen({plugins::kFileDropEvent, "main", "main", 7});
    const std::string file = root.write("dropped.txt", "dropped");
    const std::string folder = root / "dropped-folder";
    root.write("dropped-folder/inside.txt", "inside");
    const std::string other = root.write("other.txt", "other");

    // One drop holds a file and a folder, at position 12, 34.
    plugin.on_file_drop(app, FileDrop{"main", "main", {file, folder}, {12, 34}});

    // Exactly one event reaches the window, under the listener's id, with both paths and the
    // position.
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_EQ(window.events[0].first, 7);
    const Json event = Json::parse(window.events[0].second);
    EXPECT_EQ(event["event"], plugins::kFileDropEvent);
    EXPECT_EQ(event["payload"], Json({{"paths", {file, folder}}, {"position", {{"x", 12}, {"y", 34}}}}));
    // The dropped file and everything below the dropped folder join the scope; a file that was not
    // dropped stays forbidden.
    EXPECT_EQ(read(file).value(), "dropped");
    EXPECT_EQ(read(folder + "/inside.txt").value(), "inside");
    EXPECT_EQ(read(other).error(), "forbidden path: " + other);
}

}  // namespace
}  // namespace corvane::shell::testing
