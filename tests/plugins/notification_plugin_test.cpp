// The notification plugin's rules and records, over a desktop that answers
// at once and keeps what it was asked: which notice goes out, what the page
// gets back, and what a page keeps and loses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/fake_app.hpp"
#include "shell/plugins/notification/notification_plugin.hpp"

namespace corvane::shell::testing {
namespace {

using plugins::NotificationPlugin;
using namespace plugins::notification;

// What the fake desktop was asked, and how it answers; shared with the test
// because the plugin owns the desktop itself.
struct Desktop {
    // When this is set, capabilities and notify answer it at once and record nothing; the
    // permission test sets it to simulate a session with no server.
    std::optional<Error> absent;  // set: no server on the bus
    // This is what capabilities answers. The tests change it to see notices adapt: with no
    // "actions" entry, notices carry no actions.
    std::vector<std::string> capabilities{"body", "actions"};
    // Every notice passed to notify, in call order, replacements included.
    std::vector<DesktopNotice> shown;
    std::vector<std::uint32_t> closed;
    // The callbacks the plugin registered through watch; the tests call them to play desktop
    // signals such as action_invoked and closed.
    DesktopNotifications::Signals signals;
    // Nothing fires by itself: the test reads the delay and calls fire by hand, and alive turns
    // false once the plugin drops the handle it was given.
    struct Scheduled {
        std::chrono::milliseconds delay;
        std::function<void()> fire;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Scheduled>> timers;
    // Fresh desktop ids start here and rise by one, so the first new notice is 100 and the second
    // is 101, which is what the replacement and signal tests rely on.
    std::uint32_t next_id = 100;
};

class FakeDesktop final : public DesktopNotifications {
public:
    explicit FakeDesktop(std::shared_ptr<Desktop> desktop) : d_(std::move(desktop)) {}
    void watch(Signals signals) override { d_->signals = std::move(signals); }
    void capabilities(std::function<void(Expected<std::vector<std::string>>)> done) override {
        if (d_->absent) return done(*d_->absent);
        done(d_->capabilities);
    }
    void notify(DesktopNotice notice, std::function<void(Expected<std::uint32_t>)> done) override {
        if (d_->absent) return done(*d_->absent);
        // A non-zero replaces_id is answered with that same id; otherwise a fresh id is used. For
        // example, the first notice gets 100, and a later one sent with replaces_id 100 also gets
        // 100.
        const std::uint32_t id = notice.replaces_id != 0 ? notice.replaces_id : d_->next_id++;
        d_->shown.push_back(std::move(notice));
        done(id);
    }
    void close(std::uint32_t id) override { d_->closed.push_back(id); }
    // The record is shared between Desktop::timers and the returned handle, so the test can still
    // fire or inspect a timer after the plugin owns the handle.
    std::unique_ptr<Timer> start_timer(std::chrono::milliseconds delay, std::function<void()> fire) override {
        auto scheduled = std::make_shared<Desktop::Scheduled>(Desktop::Scheduled{delay, std::move(fire)});
        d_->timers.push_back(scheduled);
        struct Held final : Timer {
            std::shared_ptr<Desktop::Scheduled> scheduled;
            // Destroying the handle only marks the record dead; it does not remove the callback.
            // This is how the tests see that cancel or forget_page released a timer.
            ~Held() override { scheduled->alive = false; }
        };
        auto held = std::make_unique<Held>();
        held->scheduled = scheduled;
        return held;
    }

private:
    std::shared_ptr<Desktop> d_;
};

// Holds at most one answer. value parses the payload as JSON only on success, error returns the
// payload only on failure, and kind reports internal when no answer came.
struct Answered {
    std::optional<Answer> answer;
    bool ok() const { return answer && answer->ok; }
    Json value() const { return ok() ? Json::parse(answer->payload) : Json(); }
    std::string error() const { return answer && !answer->ok ? answer->payload : ""; }
    ErrorKind kind() const { return answer ? answer->kind : ErrorKind::internal; }
};

class NotificationPluginTest : public ::testing::Test {
protected:
    // The window "main" must exist before setup. The fake desktop shares the Desktop record with
    // the fixture, so the test can keep inspecting it after the plugin takes ownership.
    void SetUp() override {
        app.add_window("main");
        plugin = std::make_unique<NotificationPlugin>(std::make_unique<FakeDesktop>(desktop));
        ASSERT_TRUE(plugin->setup(app));
    }

    // The answer is read as soon as run returns, which relies on the plugin answering
    // synchronously with this fake. The webview argument chooses which page the records belong to,
    // while the window is always "main". The EXPECT flags a command name the plugin does not know.
    Answered call(std::string_view command, Json args = Json::object(), const std::string& webview = "main") {
        auto answered = std::make_shared<Answered>();
        Request request;
        request.command = "plugin:notification|" + std::string(command);
        request.payload = std::move(args);
        request.webview_label = webview;
        request.window_label = "main";
        request.responder = Responder([answered](Answer a) { answered->answer = a; });
        EXPECT_TRUE(plugin->commands().run(command, request, app)) << command;
        return *answered;
    }
    Answered notify(Json options) { return call("notify", {{"options", std::move(options)}}); }

    // The page listening to one of the plugin's events; what it hears lands
    // in the window's delivered events.
    void listen(const std::string& kind) {
        // register_listener answers with the event name the page should subscribe under. Listening
        // on the fake bus for "main" with handler 7 makes later emits land in that window's
        // events.
        const Json event = call("register_listener", {{"event", kind}}).value();
        app.bus.listen(Listener{event.get<std::string>(), "main", "main", 7});
    }
    // Each delivered event text is parsed as JSON, and handler ids are ignored.
    std::vector<Json> heard() {
        std::vector<Json> events;
        for (const auto& [handler, text] : app.windows.at("main").events) events.push_back(Json::parse(text));
        return events;
    }

    std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
    FakeApp app;
    std::unique_ptr<NotificationPlugin> plugin;
};

TEST_F(NotificationPluginTest, TheNoticeCarriesTheOptionsAndTheChannelsDefaults) {
    ASSERT_TRUE(call("create_channel", {{"id", "till"}, {"name", "Till"}, {"importance", "high"}, {"sound", "bell"}}).ok());
    ASSERT_TRUE(call("register_action_types", {{"types", {{{"id", "sale"}, {"actions", {{{"id", "refund"}, {"title", "Refund"}}}}}}}}).ok());
    // With importance high and requireInteraction set, the urgency is critical and
    // expire_timeout_ms is 0. The channel's sound becomes sound_name, and silent sets
    // suppress_sound. The action type's action follows a leading default action titled Open. The
    // page gets id 1, the plugin's own numbering, not the desktop's 100.
    const auto shown = notify({{"title", "Paid"}, {"body", "12.50"}, {"channelId", "till"}, {"actionTypeId", "sale"},
                               {"icon", "https://corvane.com/logo.png"}, {"requireInteraction", true}, {"silent", true}});
    ASSERT_TRUE(shown.ok()) << shown.error();
    EXPECT_EQ(shown.value(), 1);
    ASSERT_EQ(desktop->shown.size(), 1u);
    const DesktopNotice& notice = desktop->shown[0];
    EXPECT_EQ(notice.summary, "Paid");
    EXPECT_EQ(notice.body, "12.50");
    EXPECT_EQ(notice.icon, "");  // an address is never fetched
    EXPECT_EQ(notice.actions, (std::vector<std::pair<std::string, std::string>>{{"default", "Open"}, {"refund", "Refund"}}));
    EXPECT_EQ(notice.urgency, Urgency::critical);
    EXPECT_EQ(notice.sound_name, "bell");
    EXPECT_TRUE(notice.suppress_sound);
    EXPECT_EQ(notice.expire_timeout_ms, 0);

    // A server without actions gets none; a theme icon and the page's own sound go through.
    desktop->capabilities = {"body", "body-markup"};
    // The capabilities now include body-markup but not actions, so the body is escaped as markup
    // and no actions are attached. The page's sound overrides the channel's, and without
    // requireInteraction the timeout is -1.
    ASSERT_TRUE(notify({{"title", "T"}, {"body", "a<b>&"}, {"icon", "dialog-information"}, {"sound", "coin"},
                        {"channelId", "till"}}).ok());
    EXPECT_TRUE(desktop->shown[1].actions.empty());
    EXPECT_EQ(desktop->shown[1].icon, "dialog-information");
    EXPECT_EQ(desktop->shown[1].sound_name, "coin");
    EXPECT_EQ(desktop->shown[1].body, "a&lt;b&gt;&amp;");
    EXPECT_EQ(desktop->shown[1].expire_timeout_ms, -1);
}

TEST_F(NotificationPluginTest, FaultyOptionsAreRefusedBeforeAnythingIsShown) {
    ASSERT_TRUE(call("create_channel", {{"id", "till"}, {"name", "Till"}}).ok());
    struct Case {
        Json args;
        ErrorKind kind;
        const char* says;
    };
    // Every case must fail with the listed kind and with a message naming the faulty field. An id
    // of 0 or of 2147483648, one past the largest 32-bit signed value, is refused. An in of 3e9
    // milliseconds is about 34.7 days and fails the 24-day limit. A sound that is a relative path,
    // and a schedule with both in and at, are also refused.
    const Case cases[] = {
        {Json::object(), ErrorKind::argument, "`options`"},
        {{{"options", "Paid"}}, ErrorKind::argument, "`options`"},
        {{{"options", {{"body", "no title"}}}}, ErrorKind::argument, "`options.title`"},
        {{{"options", {{"title", 7}}}}, ErrorKind::argument, "`options.title`"},
        {{{"options", {{"title", "T"}, {"id", 0}}}}, ErrorKind::argument, "`options.id`"},
        {{{"options", {{"title", "T"}, {"id", 2147483648LL}}}}, ErrorKind::argument, "`options.id`"},
        {{{"options", {{"title", "T"}, {"sound", "../../alarm.oga"}}}}, ErrorKind::argument, "`options.sound`"},
        {{{"options", {{"title", "T"}, {"silent", "yes"}}}}, ErrorKind::argument, "`options.silent`"},
        {{{"options", {{"title", "T"}, {"schedule", {{"in", 5}, {"at", 5}}}}}}, ErrorKind::argument, "exactly one"},
        {{{"options", {{"title", "T"}, {"schedule", {{"in", 3e9}}}}}}, ErrorKind::argument, "24 days"},
        {{{"options", {{"title", "T"}, {"channelId", "kitchen"}}}}, ErrorKind::not_found, "no notification channel kitchen"},
        {{{"options", {{"title", "T"}, {"actionTypeId", "sale"}}}}, ErrorKind::not_found, "no action type sale"},
    };
    for (const auto& c : cases) {
        const auto answered = call("notify", c.args);
        EXPECT_FALSE(answered.ok()) << c.args;
        EXPECT_EQ(answered.kind(), c.kind) << c.args;
        EXPECT_NE(answered.error().find(c.says), std::string::npos) << answered.error();
    }
    // One faulty notification keeps the whole batch from the desktop.
    const auto batch = call("batch", {{"notifications", {{{"title", "A"}}, {{"title", 1}}}}});
    // The error names the index inside the batch, so all entries are checked before any notice
    // goes to the desktop.
    EXPECT_NE(batch.error().find("`notifications[1].title`"), std::string::npos) << batch.error();
    EXPECT_TRUE(desktop->shown.empty());
}

TEST_F(NotificationPluginTest, ABatchAnswersTheIdsInOrder) {
    // The explicit id 40 is kept and does not advance the automatic numbering, so A gets 1 and C
    // gets 2.
    const auto batch = call("batch", {{"notifications", {{{"title", "A"}}, {{"title", "B"}, {"id", 40}}, {{"title", "C"}}}}});
    ASSERT_TRUE(batch.ok()) << batch.error();
    EXPECT_EQ(batch.value(), Json::parse("[1,40,2]"));
    ASSERT_EQ(desktop->shown.size(), 3u);
    EXPECT_EQ(desktop->shown[2].summary, "C");
}

TEST_F(NotificationPluginTest, ANotificationWithTheSameIdOrTagReplacesTheOneOnScreen) {
    ASSERT_TRUE(notify({{"title", "Order 7"}, {"tag", "order-7"}}).ok());
    ASSERT_TRUE(notify({{"title", "Order 7 paid"}, {"tag", "order-7"}}).ok());
    ASSERT_TRUE(notify({{"title", "Till"}, {"id", 9}}).ok());
    ASSERT_TRUE(notify({{"title", "Till open"}, {"id", 9}}).ok());
    ASSERT_EQ(desktop->shown.size(), 4u);
    // Each pair shares its desktop id: the tag pair reuses 100 and the id pair reuses 101.
    // get_active keeps one record per tag or id, holding the newer title.
    EXPECT_EQ(desktop->shown[1].replaces_id, 100u);
    EXPECT_EQ(desktop->shown[3].replaces_id, 101u);
    const Json active = call("get_active").value();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]["title"], "Order 7 paid");
    EXPECT_EQ(active[1]["title"], "Till open");
}

// Before any listener exists, a signal produces no event. Afterwards, a signal for a desktop id
// the plugin never issued, and a second close for a notice already closed, are dropped, leaving
// two events. Each event maps desktop id 100 back to plugin id 1 and carries the notice's data.
// The dismissal also removes the notice from active.
TEST_F(NotificationPluginTest, TheDesktopsSignalsReachOnlyAPageThatListens) {
    ASSERT_TRUE(notify({{"title", "Paid"}, {"data", {{"order", 7}}}}).ok());
    desktop->signals.action_invoked(100, "default");
    EXPECT_TRUE(heard().empty());

    listen("action");
    listen("closed");
    desktop->signals.action_invoked(100, "refund");
    desktop->signals.action_invoked(555, "refund");  // another program's notice
    desktop->signals.closed(100, CloseReason::dismissed);
    desktop->signals.closed(100, CloseReason::expired);  // already gone
    const auto events = heard();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], NotificationPlugin::kActionEvent);
    EXPECT_EQ(events[0]["payload"]["id"], 1);
    EXPECT_EQ(events[0]["payload"]["actionId"], "refund");
    EXPECT_EQ(events[0]["payload"]["notification"]["data"], Json({{"order", 7}}));
    EXPECT_EQ(events[1]["event"], NotificationPlugin::kClosedEvent);
    EXPECT_EQ(events[1]["payload"]["reason"], "dismissed");
    EXPECT_EQ(call("get_active").value(), Json::array());

    // Listening is limited to known event kinds; an unknown one is an argument error.
    EXPECT_EQ(call("register_listener", {{"event", "hover"}}).kind(), ErrorKind::argument);
}

TEST_F(NotificationPluginTest, RemovingActiveNotificationsClosesThemOnTheDesktop) {
    ASSERT_TRUE(notify({{"title", "A"}}).ok());
    ASSERT_TRUE(notify({{"title", "B"}}).ok());
    // Plugin id 2 maps to desktop id 101, which is closed. Id 77 is unknown and is skipped without
    // an error.
    ASSERT_TRUE(call("remove_active", {{"ids", {2, 77}}}).ok());
    EXPECT_EQ(desktop->closed, std::vector<std::uint32_t>{101});
    EXPECT_EQ(call("get_active").value().size(), 1u);
    // Ids must be numbers; a string id is an argument error even when its text names an existing
    // id.
    EXPECT_EQ(call("remove_active", {{"ids", {"2"}}}).kind(), ErrorKind::argument);
}

// Ids run Later 1, Overdue 2, Cancelled 3. An in delay is measured from now, so it is slightly
// under 60000, and an at in the past gives a delay of 0. get_pending reports every schedule as an
// absolute at in milliseconds since the epoch. Cancelling 3 drops its timer handle. Firing 2 shows
// it and moves it from pending to active, where it has no schedule.
TEST_F(NotificationPluginTest, AScheduledNotificationWaitsOnATimerUntilItIsDue) {
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    ASSERT_TRUE(notify({{"title", "Later"}, {"schedule", {{"in", 60000}}}}).ok());
    ASSERT_TRUE(notify({{"title", "Overdue"}, {"schedule", {{"at", now_ms - 1000}}}}).ok());
    ASSERT_TRUE(notify({{"title", "Cancelled"}, {"schedule", {{"in", 1000}}}}).ok());
    EXPECT_TRUE(desktop->shown.empty());
    ASSERT_EQ(desktop->timers.size(), 3u);
    EXPECT_GT(desktop->timers[0]->delay.count(), 59000);
    EXPECT_EQ(desktop->timers[1]->delay.count(), 0);

    const Json pending = call("get_pending").value();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_NEAR(pending[0]["schedule"]["at"].get<double>(), static_cast<double>(now_ms + 60000), 2000);

    ASSERT_TRUE(call("cancel", {{"ids", {3}}}).ok());
    EXPECT_FALSE(desktop->timers[2]->alive);
    desktop->timers[1]->fire();
    ASSERT_EQ(desktop->shown.size(), 1u);
    EXPECT_EQ(desktop->shown[0].summary, "Overdue");
    EXPECT_EQ(call("get_pending").value().size(), 1u);
    const Json active = call("get_active").value();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_FALSE(active[0].contains("schedule"));
}

// forget_page drops everything that belongs to "main": its pending timer, its active and pending
// records, and its channels. A later close signal for its shown notice therefore produces no
// event, while the channel created by the page "second" survives.
TEST_F(NotificationPluginTest, AForgottenPageTakesItsRecordsAlong) {
    listen("closed");
    ASSERT_TRUE(call("create_channel", {{"id", "till"}, {"name", "Till"}}).ok());
    ASSERT_TRUE(notify({{"title", "Shown"}}).ok());
    ASSERT_TRUE(notify({{"title", "Pending"}, {"schedule", {{"in", 1000}}}}).ok());
    ASSERT_TRUE(call("create_channel", {{"id", "other"}, {"name", "Other"}}, "second").ok());

    plugin->forget_page("main");
    EXPECT_FALSE(desktop->timers[0]->alive);
    desktop->signals.closed(100, CloseReason::dismissed);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(call("get_active").value(), Json::array());
    EXPECT_EQ(call("get_pending").value(), Json::array());
    EXPECT_EQ(call("list_channels").value(), Json::array());
    EXPECT_EQ(call("list_channels", Json::object(), "second").value().size(), 1u);
}

// Creating an existing id replaces the channel as a whole: the second till has no importance
// given, so it becomes "default". Fields left unset list as an empty description and a null sound.
// Deleting twice is not_found the second time, and an unknown importance or an empty id is an
// argument error.
TEST_F(NotificationPluginTest, ChannelsAreCreatedReplacedListedAndDeleted) {
    ASSERT_TRUE(call("create_channel", {{"id", "till"}, {"name", "Till"}}).ok());
    ASSERT_TRUE(call("create_channel", {{"id", "kitchen"}, {"name", "Kitchen"}, {"importance", "low"}}).ok());
    ASSERT_TRUE(call("create_channel", {{"id", "till"}, {"name", "Till 2"}, {"description", "front"}}).ok());
    EXPECT_EQ(call("list_channels").value(), Json::parse(R"([
        {"id":"kitchen","name":"Kitchen","description":"","importance":"low","sound":null},
        {"id":"till","name":"Till 2","description":"front","importance":"default","sound":null}])"));
    ASSERT_TRUE(call("delete_channel", {{"id", "till"}}).ok());
    const auto again = call("delete_channel", {{"id", "till"}});
    EXPECT_EQ(again.kind(), ErrorKind::not_found);
    EXPECT_EQ(again.error(), "no notification channel till");
    EXPECT_EQ(call("create_channel", {{"id", "x"}, {"name", "X"}, {"importance", "urgent"}}).kind(), ErrorKind::argument);
    EXPECT_EQ(call("create_channel", {{"id", ""}, {"name", "X"}}).kind(), ErrorKind::argument);
}

// With a server present, every permission query says granted and check_permissions lists the
// capabilities. Once the server is absent, every query says denied with the server's reason, and
// notify and show fail as unsupported. A scheduled notify fails as well and starts no timer, so
// the server check runs before scheduling.
TEST_F(NotificationPluginTest, PermissionFollowsWhetherAServerIsThere) {
    EXPECT_EQ(call("is_permission_granted").value(), true);
    EXPECT_EQ(call("permission_state").value(), "granted");
    EXPECT_EQ(call("request_permission").value(), "granted");
    EXPECT_EQ(call("check_permissions").value(), Json::parse(R"({"display":"granted","capabilities":["body","actions"]})"));

    desktop->absent = make_error(ErrorKind::unsupported, "no notification service on the session bus");
    EXPECT_EQ(call("is_permission_granted").value(), false);
    EXPECT_EQ(call("permission_state").value(), "denied");
    EXPECT_EQ(call("request_permission").value(), "denied");
    EXPECT_EQ(call("check_permissions").value(),
              Json::parse(R"({"display":"denied","reason":"no notification service on the session bus"})"));
    for (const char* command : {"notify", "show"}) {
        const auto failed = call(command, {{"options", {{"title", "Paid"}}}});
        EXPECT_EQ(failed.error(), "no notification service on the session bus");
        EXPECT_EQ(failed.kind(), ErrorKind::unsupported);
    }
    EXPECT_TRUE(call("notify", {{"options", {{"title", "Later"}, {"schedule", {{"in", 10}}}}}}).error().starts_with("no notification"));
    EXPECT_TRUE(desktop->timers.empty());
}

}  // namespace
}  // namespace corvane::shell::testing
