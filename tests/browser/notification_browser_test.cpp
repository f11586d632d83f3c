// The notification plugin as the page meets it, with the real bridge and web
// view, against a notification server on a bus of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness.hpp"
#include "notification_server.hpp"
#include "shell/plugins/notification/notification_plugin.hpp"
#include "src/app_assembly.hpp"

namespace corvane::shell::testing {
namespace {


// The builder as the program assembles it, plus a notification plugin connected to the bus address
// of this test's server.
Builder app_on(const NotificationServer& server) {
    Builder builder = app::assemble_builder();
    builder.plugin(std::make_unique<plugins::NotificationPlugin>(
        plugins::notification::connect_desktop_notifications(server.address())));
    return builder;
}

// If the server cannot start, the error is recorded as a non-fatal failure and the result is
// nullptr, so every caller checks it with ASSERT_TRUE.
std::unique_ptr<NotificationServer> server_with(const std::string& capabilities) {
    auto server = NotificationServer::start(capabilities);
    EXPECT_TRUE(server) << server.error();
    return server ? std::move(*server) : nullptr;
}

// The page's Notification.permission once its load-time question is answered.
std::string settled_permission(Session& s) {
    // Starts at "default", so a timed-out wait also gives "default". A call that gives nothing
    // yields "?", which ends the wait at once.
    std::string permission = "default";
    s.spin_until([&] {
        permission = s.call("return Notification.permission;").value_or("?");
        return permission != "default";
    }, 10);
    return permission;
}

TEST(NotificationInBrowser, ANewNotificationReachesTheServerWithItsTitleAndBody) {
    // The server advertises these space-separated capabilities.
    const auto server = server_with("body actions");
    ASSERT_TRUE(server);
    run_app(app_on(*server), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Permission is granted because a notification server answers on the bus.
        EXPECT_EQ(settled_permission(s), "granted");
        EXPECT_EQ(s.call(R"(
          const n = new Notification('Paid', {body: '12.50'});
          await new Promise((resolve) => { n.onshow = resolve; n.onerror = resolve; setTimeout(resolve, 5000); });
          return JSON.stringify(await window.__corvane.invoke('plugin:notification|get_active', {})
              .then((all) => all.map((r) => [r.title, r.body])));
        )"),
                  R"([["Paid","12.50"]])");
        // The page's call settled after the notification showed, so the server has already
        // recorded its Notify.
        const auto calls = server->notify_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].summary, "Paid");
        EXPECT_EQ(calls[0].body, "12.50");
        EXPECT_EQ(calls[0].app_name, "Corvane POS");
        // Zero asks the server for a new notification rather than replacing one.
        EXPECT_EQ(calls[0].replaces_id, 0u);
        s.app().exit(0);
    });
}

// A server that reads markup in the body gets it escaped; one that does not
// gets the text as written. Either way it shows what the page wrote.
struct MarkupCase {
    // The capabilities the server advertises.
    const char* capabilities;
    // The body as the server must receive it.
    const char* arrives;
};

class NotificationMarkupInBrowser : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(NotificationMarkupInBrowser, MarkupInTheBodyIsNeverReadAsMarkup) {
    const auto server = server_with(GetParam().capabilities);
    ASSERT_TRUE(server);
    run_app(app_on(*server), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // The first notification the plugin sends gets id 1, and the call resolves with that id.
        EXPECT_EQ(s.call(R"(
          return await window.__corvane.invoke('plugin:notification|notify',
              {options: {title: 'Paid', body: '<b>12.50</b> & tip'}}).then(String, String);
        )"),
                  "1");
        const auto calls = server->notify_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].body, GetParam().arrives);
        s.app().exit(0);
    });
}

// The name lambda gives each case a unique, valid test name: "body" alone is PlainText, anything
// else ReadsMarkup.
INSTANTIATE_TEST_SUITE_P(Servers, NotificationMarkupInBrowser,
                         ::testing::Values(MarkupCase{"body body-markup", "&lt;b&gt;12.50&lt;/b&gt; &amp; tip"},
                                           MarkupCase{"body", "<b>12.50</b> & tip"}),
                         [](const auto& param) {
                             return std::string(param.param.capabilities) == "body" ? "PlainText" : "ReadsMarkup";
                         });

TEST(NotificationInBrowser, ClicksAndClosingsOnTheDesktopReachThePage) {
    const auto server = server_with("body actions");
    ASSERT_TRUE(server);
    run_app(app_on(*server), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Listeners through the plugin's events, and the page's own Notification.
        ASSERT_EQ(s.call(R"(
          const invoke = window.__corvane.invoke;
          window.heard = [];
          await invoke('plugin:notification|register_action_types',
              {types: [{id: 'sale', actions: [{id: 'refund', title: 'Refund'}]}]});
          const action = await invoke('plugin:notification|register_listener', {event: 'action'});
          await window.__corvane_events.listen(action, (e) => window.heard.push([e.payload.id, e.payload.actionId]));
          const id = await invoke('plugin:notification|notify', {options: {title: 'Sale', actionTypeId: 'sale'}});
          const n = new Notification('Paid');
          await new Promise((resolve) => { n.onshow = resolve; setTimeout(resolve, 5000); });
          n.onclick = () => window.heard.push('clicked');
          n.onclose = () => window.heard.push('closed');
          return String(id);
        )"),
                  "1");
        // Two Notify calls: the plugin's notify with id 1, then the page's own Notification with
        // id 2.
        const auto calls = server->notify_calls();
        ASSERT_EQ(calls.size(), 2u);
        // Actions travel as identifier and label pairs. A default action labelled Open comes
        // before the registered refund action.
        EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Open", "refund", "Refund"}));

        // These signals go to id 1, the plugin's notice, and id 2, the page's Notification. The
        // default action and the closing on id 2 should fire its onclick and onclose.
        server->emit_action_invoked(1, "refund");
        server->emit_action_invoked(2, "default");
        server->emit_closed(2, 2);
        server->emit_action_invoked(99, "refund");  // another program's notice
        const auto heard = [&] { return s.call("return JSON.stringify(window.heard);").value_or(""); };
        // "closed" is the last event expected, so its arrival means the others have come too.
        EXPECT_TRUE(s.spin_until([&] { return heard().find("closed") != std::string::npos; }, 10)) << heard();
        // The plugin's listener hears both actions with their ids, the Notification hears its
        // click and close, and nothing is heard for id 99.
        EXPECT_EQ(heard(), R"([[1,"refund"],[2,"default"],"clicked","closed"])");
        // Id 2 was closed on the desktop, so only id 1 is still active.
        EXPECT_EQ(s.call(R"(
          return JSON.stringify(await window.__corvane.invoke('plugin:notification|get_active', {})
              .then((all) => all.map((r) => r.id)));
        )"),
                  "[1]");
        s.app().exit(0);
    });
}

TEST(NotificationInBrowser, ScheduledNotificationsWaitForTheirTime) {
    const auto server = server_with("body");
    ASSERT_TRUE(server);
    run_app(app_on(*server), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        EXPECT_EQ(s.call(R"(
          const invoke = window.__corvane.invoke;
          // Due well after these calls are done, even on a slow machine.
          await invoke('plugin:notification|notify', {options: {id: 5, title: 'Soon', schedule: {in: 2000}}});
          await invoke('plugin:notification|notify', {options: {id: 6, title: 'Never', schedule: {in: 2000}}});
          const before = (await invoke('plugin:notification|get_pending', {})).map((r) => r.id);
          await invoke('plugin:notification|cancel', {ids: [6]});
          return JSON.stringify(before);
        )"),
                  "[5,6]");
        // Nothing reaches the server before the scheduled time.
        EXPECT_TRUE(server->notify_calls().empty());
        ASSERT_TRUE(s.spin_until([&] { return !server->notify_calls().empty(); }, 10));
        s.spin_until([] { return false; }, 0.5);  // the cancelled one would be due by now as well
        const auto calls = server->notify_calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].summary, "Soon");
        // Nothing is pending any more, and only id 5 went out.
        EXPECT_EQ(s.call(R"(
          const invoke = window.__corvane.invoke;
          return JSON.stringify([(await invoke('plugin:notification|get_pending', {})).length,
                                 (await invoke('plugin:notification|get_active', {})).map((r) => r.id)]);
        )"),
                  "[0,[5]]");
        s.app().exit(0);
    });
}

TEST(NotificationInBrowser, WithNoServerOnTheBusCommandsFailClearlyAndPermissionIsDenied) {
    // A bus with no notification server on it. The result holds a pointer, hence the double
    // dereference below.
    auto bus = NotificationServer::bus_only();
    ASSERT_TRUE(bus) << bus.error();
    run_app(app_on(**bus), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // With no server, the load-time permission question settles as denied.
        EXPECT_EQ(settled_permission(s), "denied");
        // Each path must fail visibly: notify, both direct and scheduled, rejects; both permission
        // commands report denied; and a page Notification fires onerror.
        EXPECT_EQ(s.call(R"(
          const invoke = window.__corvane.invoke;
          const failed = (e) => 'failed: ' + e;
          return JSON.stringify([
            await invoke('plugin:notification|notify', {options: {title: 'Paid'}}).catch(failed),
            await invoke('plugin:notification|notify', {options: {title: 'Later', schedule: {in: 100}}}).catch(failed),
            await invoke('plugin:notification|request_permission', {}),
            await invoke('plugin:notification|check_permissions', {}),
            await new Promise((resolve) => { const n = new Notification('Paid'); n.onerror = () => resolve('error event'); }),
          ]);
        )"),
                  R"(["failed: no notification service on the session bus",)"
                  R"("failed: no notification service on the session bus","denied",)"
                  R"({"display":"denied","reason":"no notification service on the session bus"},"error event"])");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
