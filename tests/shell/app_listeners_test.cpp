// The app group's listeners: only the application's own events, kept in the
// event bus for the page that registered them.
#include <gtest/gtest.h>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/app/app_events.hpp"
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// A listener registered through the app group hears window-hidden but not window-shown. After it
// is removed, a further emit delivers nothing.
TEST(AppListeners, RegisterForApplicationEventsAndHearThem) {
    testing::FakeApp app;
    app.add_window("main");
    auto group = make_app_group();
    const auto id = call_group(*group, app, "register_listener", {{"event", app_events::kWindowHidden}, {"handler", 3}});
    ASSERT_TRUE(id.ok()) << id.error();

    app.emit(app_events::kWindowHidden, Json{{"window", "main"}});
    app.emit(app_events::kWindowShown, Json{{"window", "main"}});
    ASSERT_EQ(app.windows.at("main").events.size(), 1u);
    // The second element of a delivered event is JSON text. It is parsed to check the event name,
    // the id that register_listener returned, and the payload.
    const Json heard = Json::parse(app.windows.at("main").events[0].second);
    EXPECT_EQ(heard["event"], app_events::kWindowHidden);
    EXPECT_EQ(heard["id"], id.value());
    EXPECT_EQ(heard["payload"]["window"], "main");

    ASSERT_TRUE(call_group(*group, app, "remove_listener", {{"event", app_events::kWindowHidden}, {"eventId", id.value()}}).ok());
    app.emit(app_events::kWindowHidden, Json{{"window", "main"}});
    EXPECT_EQ(app.windows.at("main").events.size(), 1u);
}

// There are three refusals: an event outside the application's own set, a missing handler, and a
// missing event. Each error must contain "invalid argument".
TEST(AppListeners, RefuseEventsThatAreNotTheApplications) {
    testing::FakeApp app;
    auto group = make_app_group();
    for (const Json& args : {Json{{"event", "order:paid"}, {"handler", 1}}, Json{{"event", app_events::kSecondStart}},
                             Json{{"handler", 1}}}) {
        const auto refused = call_group(*group, app, "register_listener", args);
        EXPECT_FALSE(refused.ok()) << args;
        EXPECT_NE(refused.error().find("invalid argument"), std::string::npos) << refused.error();
    }
    // The error for a foreign event must also name that event.
    EXPECT_NE(call_group(*group, app, "register_listener", {{"event", "order:paid"}, {"handler", 1}})
                  .error()
                  .find("not an application event: order:paid"),
              std::string::npos);
    // The refused registrations leave the bus with no listeners for kSecondStart, queried here
    // with std::nullopt as the second argument.
    EXPECT_TRUE(app.bus.listeners_of(app_events::kSecondStart, std::nullopt).empty());
}

}  // namespace
}  // namespace corvane::shell
