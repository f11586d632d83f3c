/*
 * Tests event-name validation and the event group's listen, emit, emit_to and unlisten. Each
 * EventGroupTest starts with a FakeApp holding windows main and aux, plus a fresh event group.
 * `listen` registers from a named page and returns the listener id. That id appears in each
 * delivered event and is needed to unlisten. Deliveries are recorded per FakeWindow as a handler
 * and JSON text, which the tests parse and compare.
 */
#include <gtest/gtest.h>

#include "fake_app.hpp"
#include "group_call.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/api/event_bus.hpp"

namespace corvane::shell {
namespace {

using testing::call_group;

// The valid names use only ASCII letters, digits and the marks : / - _. Space, dot, non-ASCII,
// newline, semicolon, quote and embedded NUL are refused.
TEST(EventName, LettersDigitsAndFourMarksOnly) {
    for (std::string_view good : {"a", "order:paid", "till/7", "x-y_z", "ABC123"})
        EXPECT_TRUE(check_event_name(good)) << good;
    using std::string_view_literals::operator""sv;
    // The sv literals keep the full length of "a\0b". A const char* would stop at the NUL and
    // leave "a", which is valid.
    for (std::string_view bad : {""sv, "order paid"sv, "a.b"sv, "é"sv, "a\n"sv, "a;b"sv, "'x'"sv, "a\0b"sv})
        EXPECT_FALSE(check_event_name(bad)) << bad;
}

class EventGroupTest : public ::testing::Test {
protected:
    EventGroupTest() {
        app.add_window("main");
        app.add_window("aux");
    }
    testing::FakeWindow& window(const std::string& label) { return app.windows.at(label); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    Json listen(std::string_view event, long handler, const std::string& from) {
        const auto outcome = call_group(*group, app, "listen", {{"event", event}, {"handler", handler}}, from);
        EXPECT_TRUE(outcome.ok()) << outcome.error();
        return outcome.value();
    }

    testing::FakeApp app;
    std::unique_ptr<Plugin> group = make_event_group();
};

TEST_F(EventGroupTest, EmitReachesEveryListenerOfTheEventAndNoOther) {
    const Json main_id = listen("order:paid", 7, "main");
    const Json aux_id = listen("order:paid", 3, "aux");
    listen("order:void", 8, "main");
    ASSERT_NE(main_id, aux_id);

    // Emitted from aux, the event reaches both listeners, including the sender's own page. The
    // order:void listener on main hears nothing.
    const auto emitted = call_group(*group, app, "emit", {{"event", "order:paid"}, {"payload", {{"total", 12}}}}, "aux");
    ASSERT_TRUE(emitted.ok()) << emitted.error();
    ASSERT_EQ(window("main").events.size(), 1u);
    EXPECT_EQ(window("main").events[0].first, 7);
    EXPECT_EQ(Json::parse(window("main").events[0].second),
              Json({{"event", "order:paid"}, {"id", main_id}, {"payload", {{"total", 12}}}}));
    ASSERT_EQ(window("aux").events.size(), 1u);
    EXPECT_EQ(window("aux").events[0].first, 3);
    EXPECT_EQ(Json::parse(window("aux").events[0].second)["id"], aux_id);
}

TEST_F(EventGroupTest, EmitToReachesOnlyTheTargetWebView) {
    listen("tick", 1, "main");
    listen("tick", 2, "aux");
    ASSERT_TRUE(call_group(*group, app, "emit_to", {{"target", "aux"}, {"event", "tick"}}).ok());
    EXPECT_TRUE(window("main").events.empty());
    ASSERT_EQ(window("aux").events.size(), 1u);
    // emit_to without a payload delivers a payload of null.
    EXPECT_EQ(Json::parse(window("aux").events[0].second)["payload"], nullptr);
    // A target that names no web view reaches nobody.
    ASSERT_TRUE(call_group(*group, app, "emit_to", {{"target", "nowhere"}, {"event", "tick"}}).ok());
    EXPECT_EQ(window("aux").events.size(), 1u);
}

TEST_F(EventGroupTest, OnlyTheRegisteringWebViewCanRemoveItsListener) {
    const Json id = listen("tick", 1, "main");
    // Unlistening main's id from aux still answers ok but leaves the listener in place; only
    // main's own unlisten removes it.
    ASSERT_TRUE(call_group(*group, app, "unlisten", {{"event", "tick"}, {"eventId", id}}, "aux").ok());
    ASSERT_TRUE(call_group(*group, app, "emit", {{"event", "tick"}}).ok());
    EXPECT_EQ(window("main").events.size(), 1u);

    ASSERT_TRUE(call_group(*group, app, "unlisten", {{"event", "tick"}, {"eventId", id}}, "main").ok());
    ASSERT_TRUE(call_group(*group, app, "emit", {{"event", "tick"}}).ok());
    EXPECT_EQ(window("main").events.size(), 1u);
}

TEST_F(EventGroupTest, ListenersOfAClosedWindowAreForgotten) {
    listen("tick", 1, "aux");
    app.windows.erase("aux");
    ASSERT_TRUE(call_group(*group, app, "emit", {{"event", "tick"}}).ok());
    // A new window under the old label does not inherit the old page's listener.
    app.add_window("aux");
    ASSERT_TRUE(call_group(*group, app, "emit", {{"event", "tick"}}).ok());
    EXPECT_TRUE(window("aux").events.empty());
}

// Each row names the key its error must mention. Missing values, wrongly typed values and invalid
// event names all count.
TEST_F(EventGroupTest, BadArgumentsAreRefusedWithTheKeyNamed) {
    const struct {
        std::string_view command;
        Json args;
        std::string_view key;
    } table[] = {
        {"listen", {{"handler", 1}}, "`event`"},
        {"listen", {{"event", "a b"}, {"handler", 1}}, "`event`"},
        {"listen", {{"event", "a"}}, "`handler`"},
        {"listen", {{"event", "a"}, {"handler", "1"}}, "`handler`"},
        {"unlisten", {{"event", "a"}}, "`eventId`"},
        {"emit", {{"event", ""}}, "`event`"},
        {"emit", {{"event", 3}}, "`event`"},
        {"emit_to", {{"event", "a"}}, "`target`"},
    };
    for (const auto& row : table) {
        const auto outcome = call_group(*group, app, row.command, row.args);
        ASSERT_TRUE(outcome.known && outcome.answer) << row.command;
        EXPECT_FALSE(outcome.answer->ok) << row.command << " " << row.args;
        EXPECT_NE(outcome.error().find(row.key), std::string::npos) << outcome.error();
    }
    // The hyphenated "emit-to" is not a command name.
    EXPECT_FALSE(call_group(*group, app, "emit-to").known);
}

}  // namespace
}  // namespace corvane::shell
