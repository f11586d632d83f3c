// The dialog plugin over a dialog host the test answers: what each command
// asks of the desktop, what it answers and when, and what the picks add to
// the file-system scope.
#include <gtest/gtest.h>

#include <memory>

#include "shell/plugins/dialog/dialog_plugin.hpp"
#include "shell/plugins/fs/fs_plugin.hpp"
#include "temp_folder.hpp"
#include "tests/shell/fake_app.hpp"
#include "tests/shell/group_call.hpp"

namespace corvane::shell::testing {
namespace {

using namespace plugins;

// Keeps each dialog open until the test answers it.
struct HeldDialogs final : DialogHost {
    // One parent is appended for each dialog shown, in order, so at(0) is the first dialog's
    // window.
    std::vector<Window*> parents;
    // Only the latest dialog of each kind is kept; showing another of the same kind overwrites it.
    std::optional<MessageDialog> message;
    std::optional<QuestionDialog> question;
    std::optional<OpenDialog> open;
    std::optional<SaveDialog> save;
    // None of these callbacks is called by the host itself, so a command stays unanswered until
    // the test calls the matching one.
    std::function<void()> close_message;
    std::function<void(bool)> answer_question;
    std::function<void(std::vector<std::string>)> answer_open;
    std::function<void(std::optional<std::string>)> answer_save;

    void show_message(Window* parent, const MessageDialog& dialog, std::function<void()> closed) override {
        parents.push_back(parent);
        message = dialog;
        close_message = std::move(closed);
    }
    void ask(Window* parent, const QuestionDialog& dialog, std::function<void(bool)> answered) override {
        parents.push_back(parent);
        question = dialog;
        answer_question = std::move(answered);
    }
    void pick_open(Window* parent, const OpenDialog& dialog, std::function<void(std::vector<std::string>)> done) override {
        parents.push_back(parent);
        open = dialog;
        answer_open = std::move(done);
    }
    void pick_save(Window* parent, const SaveDialog& dialog, std::function<void(std::optional<std::string>)> done) override {
        parents.push_back(parent);
        save = dialog;
        answer_save = std::move(done);
    }
};

// The dialog plugin and the fs plugin hold the same scope, so paths a pick adds can be checked
// through fs reads.
struct DialogFixture : ::testing::Test {
    std::shared_ptr<FsScope> scope = std::make_shared<FsScope>();
    // This pointer points into the host that the plugin owns, so it is only usable while the
    // plugin lives.
    HeldDialogs* dialogs = nullptr;
    std::unique_ptr<DialogPlugin> plugin;
    FsPlugin fs{scope};
    FakeApp app;
    TempFolder root;

    // The raw pointer is taken before the host is moved into the plugin, since the unique_ptr is
    // empty afterwards.
    DialogFixture() {
        auto host = std::make_unique<HeldDialogs>();
        dialogs = host.get();
        plugin = std::make_unique<DialogPlugin>(scope, std::move(host));
        // The window named "main" is what every request below names as its window and web view.
        app.add_window("main");
    }
    // Starts a command whose answer may come later; the outcome stays with the fixture.
    Outcome& start(const std::string& command, Json args = Json::object()) {
        // Each outcome lives on the heap, so the reference returned and the one the responder
        // captures stay valid as the vector grows.
        outcomes.push_back(std::make_unique<Outcome>());
        Outcome& outcome = *outcomes.back();
        Request request;
        request.command = "plugin:dialog|" + command;
        request.window_label = "main";
        request.webview_label = "main";
        request.payload = std::move(args);
        request.responder = Responder([&outcome](Answer a) { outcome.answer = a; });
        // known records whether the command name was recognised; the answer arrives only when the
        // responder is called.
        outcome.known = plugin->commands().run(command, request, app);
        return outcome;
    }
    std::vector<std::unique_ptr<Outcome>> outcomes;
    // Reads go through the fs plugin, so they succeed only for paths a pick has added to the
    // shared scope.
    Outcome read(const std::string& path) { return call_group(fs, app, "read_text_file", {{"path", path}}); }
};

TEST_F(DialogFixture, MessageAndAskAnswerWhenTheUserClosesThem) {
    const Outcome& message = start("message", {{"message", "Drawer open"}, {"title", "Till"}, {"kind", "warning"}});
    ASSERT_TRUE(dialogs->message);
    EXPECT_EQ(dialogs->message->text.message, "Drawer open");
    EXPECT_EQ(dialogs->message->text.title, "Till");
    EXPECT_EQ(dialogs->message->text.kind, MessageKind::warning);
    EXPECT_EQ(dialogs->parents.at(0), app.window("main"));
    EXPECT_FALSE(message.answer);
    // Closing the message answers null; until then the outcome had no answer.
    dialogs->close_message();
    EXPECT_EQ(message.value(), Json(nullptr));

    const Outcome& asked = start("ask", {{"message", "Void the sale?"}, {"yesLabel", "Void"}});
    EXPECT_EQ(dialogs->question->yes_label, "Void");
    // A label that is not given stays absent rather than becoming an empty string.
    EXPECT_EQ(dialogs->question->no_label, std::nullopt);
    EXPECT_FALSE(asked.answer);
    dialogs->answer_question(true);
    EXPECT_EQ(asked.value(), Json(true));
    // A new question replaces the previous callback, so answering false reaches this second
    // outcome.
    const Outcome& declined = start("ask", {{"message", "Print?"}});
    dialogs->answer_question(false);
    EXPECT_EQ(declined.value(), Json(false));
}

TEST_F(DialogFixture, MalformedArgumentsAreRefusedBeforeAnyDialog) {
    // Refused in turn: a missing message, a non-string message, and an unknown kind.
    for (const Json& args : {Json::object(), Json{{"message", 1}}, Json{{"message", "x"}, {"kind", "fatal"}}})
        EXPECT_NE(start("message", args).error().find("invalid argument"), std::string::npos) << args;
    // Refused in turn: filters that are not a list, a filter without extensions, multiple given as
    // text, and an empty extension.
    for (const Json& args : {Json{{"filters", "txt"}}, Json{{"filters", {{{"name", "Text"}}}}},
                             Json{{"multiple", "yes"}}, Json{{"filters", {{{"name", "T"}, {"extensions", {""}}}}}}})
        EXPECT_NE(start("open", args).error().find("invalid argument"), std::string::npos) << args;
    // None of the refused commands reached the host.
    EXPECT_FALSE(dialogs->message || dialogs->open);
}

TEST_F(DialogFixture, OpenPicksJoinTheScopeAndACancelAnswersNull) {
    const std::string one = root.write("one.txt", "one");
    const std::string two = root.write("two.txt", "two");
    const std::string three = root.write("three.txt", "three");

    const Outcome& cancelled = start("open");
    // An empty list of picks is a cancel and answers null.
    dialogs->answer_open({});
    EXPECT_EQ(cancelled.value(), Json(nullptr));

    const Outcome& picked = start("open", {{"multiple", true},
                                           {"filters", {{{"name", "Text"}, {"extensions", {"txt"}}}}},
                                           {"defaultPath", root.path()}});
    EXPECT_EQ(dialogs->open->settings.filters.at(0).extensions, std::vector<std::string>{"txt"});
    EXPECT_EQ(dialogs->open->settings.default_path, root.path());
    dialogs->answer_open({one, two});
    // Several picks come back as a list, and only the picked files join the scope: the third file
    // stays forbidden.
    EXPECT_EQ(picked.value(), Json({one, two}));
    EXPECT_EQ(read(one).value(), "one");
    EXPECT_EQ(read(two).value(), "two");
    EXPECT_EQ(read(three).error(), "forbidden path: " + three);
}

TEST_F(DialogFixture, AFolderPickAdmitsEverythingBelowIt) {
    const std::string deep = root.write("exports/2026/day.txt", "day");
    const Outcome& picked = start("open", {{"directory", true}});
    EXPECT_TRUE(dialogs->open->directory);
    // A folder pick admits files two levels below it.
    dialogs->answer_open({root / "exports"});
    EXPECT_EQ(picked.value(), Json(root / "exports"));
    EXPECT_EQ(read(deep).value(), "day");
}

TEST_F(DialogFixture, ASavePickAdmitsThatFileAloneEvenAfterThePluginIsGone) {
    const Outcome& picked = start("save", {{"defaultPath", "receipt.txt"}});
    EXPECT_EQ(dialogs->save->settings.default_path, "receipt.txt");
    // The callback is copied out first, because resetting the plugin destroys the host that
    // dialogs points to.
    auto answer = dialogs->answer_save;
    plugin.reset();  // the dialog may outlast the plugin at shutdown
    // The answer still reaches the outcome and the scope after the plugin is gone, because the
    // fixture and the fs plugin also hold the scope.
    answer(root / "receipt.txt");
    EXPECT_EQ(picked.value(), Json(root / "receipt.txt"));
    // Writing to the saved file succeeds, while a file beside it stays forbidden.
    EXPECT_TRUE(call_group(fs, app, "write_text_file", {{"path", root / "receipt.txt"}, {"contents", "total"}}).ok());
    EXPECT_EQ(file_text(root / "receipt.txt"), "total");
    EXPECT_EQ(call_group(fs, app, "write_text_file", {{"path", root / "other.txt"}, {"contents", "x"}}).error(),
              "forbidden path: " + root / "other.txt");
}

}  // namespace
}  // namespace corvane::shell::testing
