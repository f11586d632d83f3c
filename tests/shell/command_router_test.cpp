/*
 * Tests dispatch through CommandRouter. route_plugin sends a plugin command to a plugin of that
 * name, or else to the core group of that name. route_app offers app commands to a handler.
 * NamedPlugin answers "ping" with its own name, so each answer shows which object handled it.
 * Every request carries a Responder that stores the answer, and the answer is read back right
 * after routing.
 */
#include "shell/bridge/command_router.hpp"

#include <gtest/gtest.h>

#include "fake_app.hpp"

namespace corvane::shell {
namespace {

// Knows "ping" and answers with its own name, so a test sees who answered.
class NamedPlugin final : public Plugin {
public:
    explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    const CommandTable& commands() const override { return commands_; }

private:
    std::string name_;
    // The lambda captures `this` and returns `name_`, so each instance's table answers with that
    // instance's name. `name_` is declared before `commands_` and is therefore initialised before
    // this lambda is stored.
    CommandTable commands_ = CommandTable().on("ping", [this](Request&, AppHandle&) -> Expected<Json> { return Json(name_); });
};

TEST(CommandRouter, SendsPluginCommandsToTheirPluginOrGroupAndAppCommandsToTheHandler) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(std::make_unique<NamedPlugin>("process"));
    plugins.push_back(std::make_unique<NamedPlugin>("app"));  // a plugin shadows the group of its name
    CoreGroups groups;
    ASSERT_TRUE(groups.add(std::make_unique<NamedPlugin>("window")));
    ASSERT_TRUE(groups.add(std::make_unique<NamedPlugin>("app")));
    // The handler claims only get_app_version and returns false for anything else. The router must
    // then answer "Command … not found" itself.
    const CommandHandler handler = [](Request& request) {
        if (request.command != "get_app_version") return false;
        request.responder.resolve("handler");
        return true;
    };
    const CommandRouter router(plugins, groups, handler);
    testing::FakeApp app;

    struct Case {
        std::optional<std::string> plugin;  // unset: an app command
        std::string command;
        Answer expected;
    };
    // An unknown plugin gives "plugin nothing not found", and an unknown command gives "Command
    // pong not found". An empty command name leaves two spaces in the message.
    const Case cases[] = {
        {"process", "ping", {true, R"("process")"}},
        {"window", "ping", {true, R"("window")"}},
        {"app", "ping", {true, R"("app")"}},
        {"nothing", "ping", {false, "plugin nothing not found"}},
        {"process", "pong", {false, "Command pong not found"}},
        {"window", "", {false, "Command  not found"}},
        {std::nullopt, "get_app_version", {true, R"("handler")"}},
        {std::nullopt, "print_everything", {false, "Command print_everything not found"}},
    };
    for (const auto& c : cases) {
        std::optional<Answer> answer;
        Request request;
        // Plugin requests are named in the "plugin:name|command" form, and every failure message
        // below prints this text.
        request.command = c.plugin ? "plugin:" + *c.plugin + "|" + c.command : c.command;
        request.responder = Responder([&](Answer a) { answer = a; });
        if (c.plugin) router.route_plugin(*c.plugin, c.command, request, app);
        else router.route_app(request);
        // Asserting right after routing requires each route, including each failure, to answer
        // before it returns.
        ASSERT_TRUE(answer) << request.command;
        EXPECT_EQ(answer->ok, c.expected.ok) << request.command;
        EXPECT_EQ(answer->payload, c.expected.payload) << request.command;
    }
}

// A second group under a name already taken is refused, and the error names the group.
TEST(CoreGroups, RefusesASecondGroupOfTheSameName) {
    CoreGroups groups;
    ASSERT_TRUE(groups.add(std::make_unique<NamedPlugin>("tray")));
    auto again = groups.add(std::make_unique<NamedPlugin>("tray"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "command group tray registered twice");
}

}  // namespace
}  // namespace corvane::shell
