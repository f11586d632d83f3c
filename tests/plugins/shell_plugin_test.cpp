// The shell plugin's rule for what it opens, and that only what passes it
// reaches the desktop's launcher.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/plugins/shell/link_rule.hpp"
#include "shell/plugins/shell/shell_plugin.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/group_call.hpp"

namespace corvane::shell::testing {
namespace {

// Records each URI it is handed into a vector the test owns, then completes through `done`. When
// `failure` is set, it completes with that text as the error; otherwise it completes with success.
// The URI is recorded before the outcome is decided, so a failed launch still appears in
// `launched`.
struct RecordingLauncher final : plugins::UriLauncher {
    // This pointer does not own the vector. Each test declares the vector before the plugin, so
    // the vector outlives the launcher.
    std::vector<std::string>* launched;
    std::optional<std::string> failure;
    explicit RecordingLauncher(std::vector<std::string>* record) : launched(record) {}
    void launch(const std::string& uri, std::function<void(Expected<void>)> done) override {
        launched->push_back(uri);
        if (failure) return done(make_error(*failure));
        done({});
    }
};

TEST(LinkRule, WebMailAndTelephoneAddressesWithAWordAfterTheScheme) {
    struct Case {
        std::string target;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"https://corvane.com/help", true}, {"http://a.b", true}, {"mailto:desk@corvane.com", true},
        {"tel:0123456789", true},           {"tel:12", true},     {"https://x", false},
        {"tel:1", false},                   {"https://", false},  {"https://-x.y", false},
        {" https://x.y", false},            {"HTTPS://x.y", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},     {"ftp://host/file", false}, {"", false},
        {std::string("https://ab\0c", 12), false},
    };
    // The target is streamed into the message so that a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(plugins::may_open(c.target), c.opens) << c.target;
}

TEST(ShellPlugin, OpensWhatTheRuleAdmitsAndNothingElse) {
    std::vector<std::string> launched;
    plugins::ShellPlugin plugin(std::make_unique<RecordingLauncher>(&launched));
    FakeApp app;
    EXPECT_TRUE(call_group(plugin, app, "open", {{"path", "tel:0123456789"}}).ok());
    EXPECT_EQ(call_group(plugin, app, "open", {{"path", "file:///etc/passwd"}}).error(),
              "not allowed to open: file:///etc/passwd");
    EXPECT_NE(call_group(plugin, app, "open", {{"path", 42}}).error().find("`path`"), std::string::npos);
    // Only the admitted tel: address reached the launcher. Neither the refused file: target nor
    // the non-string `path` was passed on.
    EXPECT_EQ(launched, std::vector<std::string>{"tel:0123456789"});
}

TEST(ShellPlugin, ALauncherFailureReachesThePage) {
    std::vector<std::string> launched;
    auto launcher = std::make_unique<RecordingLauncher>(&launched);
    // With `failure` set, the launcher answers with this text. The page must receive it unchanged
    // as the command's error.
    launcher->failure = "cannot open https://x.y: no handler";
    plugins::ShellPlugin plugin(std::move(launcher));
    FakeApp app;
    EXPECT_EQ(call_group(plugin, app, "open", {{"path", "https://x.y"}}).error(), "cannot open https://x.y: no handler");
}

}  // namespace
}  // namespace corvane::shell::testing
