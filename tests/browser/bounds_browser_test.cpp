// What one page can make the shell hold or write, with the real web view:
// images per page, files read for images, lines for dropped messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/api/image.hpp"
#include "shell/bridge/drop_log.hpp"

namespace corvane::shell::testing {
namespace {


TEST(PageBounds, ImagesPastThePagesBoundAreRefusedAndAllGoWithThePage) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        const auto made = s.call(kSettleScript + R"(
          const pixel = {rgba: [1, 2, 3, 4], width: 1, height: 1};
          await Promise.all(Array.from({length: )" + std::to_string(kMaxImagesPerPage) + R"(},
                                       () => window.__corvane.invoke('plugin:image|new', pixel)));
          return await settle(window.__corvane.invoke('plugin:image|new', pixel));)");
        EXPECT_EQ(made, "rejected:this page holds 256 images, the most it may hold: close one first");
        EXPECT_EQ(s.app().resources().use_of<Image>("main").count, kMaxImagesPerPage);

        ASSERT_TRUE(s.load(kStartPage));
        EXPECT_EQ(s.app().resources().use_of<Image>("main").count, 0u);
        EXPECT_THAT(s.call(invoke_script("plugin:image|new", "{rgba: [1, 2, 3, 4], width: 1, height: 1}")),
                    ::testing::Optional(::testing::StartsWith("resolved:")));
        s.app().exit(0);
    });
}

// A FIFO without a writer would hold the main loop in open() for as long as
// nobody writes to it.
TEST(PageBounds, AnImageFromAPathThatIsNoRegularFileIsRefusedAtOnce) {
    const auto folder = std::filesystem::temp_directory_path() / ("corvane-fifo-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder / "image.png").c_str(), 0600), 0);
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        for (const auto& path : {folder / "image.png", folder, folder / "missing.png"})
            EXPECT_EQ(s.call(invoke_script("plugin:image|from_path", "{path: '" + path.string() + "'}")),
                      "rejected:" + std::string(kCannotReadImageFile))
                << path;
        s.app().exit(0);
    });
    std::filesystem::remove_all(folder);
}

// Any frame can post to the bridge: a flood of keyless messages gets a few
// lines a second and counts of the rest, which add up to every message.
TEST(PageBounds, AFloodOfKeylessMessagesWritesAFewLinesASecond) {
    constexpr int kMessages = 20000;
    // A second or two on a quiet machine; far more under the sanitizers with
    // other browser tests beside it.
    constexpr double kFloodSeconds = 30;
    Probe probe;
    gint64 started = 0;
    gint64 ended = 0;
    ::testing::internal::CaptureStderr();
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        started = g_get_monotonic_time();
        EXPECT_EQ(s.call(R"(
          const handler = window.webkit.messageHandlers.corvane;
          for (let i = 0; i < )" + std::to_string(kMessages) + R"(; ++i) handler.postMessage('{"cmd": "x"}');
          // The last one is keyed, so its answer shows that all before it arrived.
          return JSON.stringify(await window.__corvane.invoke('test_echo', {done: true}));)",
                         kFloodSeconds),
                  R"({"done":true})");
        ended = g_get_monotonic_time();
        s.app().exit(0);
    });
    const std::string log = ::testing::internal::GetCapturedStderr();

    std::size_t lines = 0;
    std::uint64_t told = 0;
    const std::regex held_back(R"(page requests dropped: (\d+) more not shown)");
    for (auto at = log.find("page request dropped: missing or wrong request key"); at != std::string::npos;
         at = log.find("page request dropped: missing or wrong request key", at + 1))
        ++lines, ++told;
    for (std::sregex_iterator it(log.begin(), log.end(), held_back), end; it != end; ++it)
        ++lines, told += std::stoull((*it)[1]);
    EXPECT_EQ(told, std::uint64_t{kMessages});
    // Per second begun: its few lines and the count line of the second before.
    const auto seconds = static_cast<std::size_t>((ended - started) / G_USEC_PER_SEC) + 2;
    EXPECT_LE(lines, seconds * (kDropLinesPerSecond + 1)) << log.substr(0, 2000);
}

}  // namespace
}  // namespace corvane::shell::testing
