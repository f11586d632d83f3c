// The application on the real shell: start-up order, the main window, close,
// quit, exit codes and a second start.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/platform/gtk/native_access.hpp"

namespace corvane::shell::testing {
namespace {

// True when any recorded event has the given kind; order and count are ignored.
bool saw(const Probe& probe, WindowEventKind kind) {
    return std::find(probe.events.begin(), probe.events.end(), kind) != probe.events.end();
}

TEST(App, CreatesTheMainWindowFromItsDefinitionThenRunsSetupOnceBeforeReady) {
    // After start, setup has run once with the window already existing, and the window is visible,
    // titled, and has a default size of 1280x800, while the web view requests at least 1024x600.
    // exit(0) ends the run, so run_app returns 0 and setup_calls is still 1 afterwards.
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        EXPECT_EQ(probe.setup_calls, 1);
        EXPECT_TRUE(probe.window_existed_at_setup);
        EXPECT_TRUE(s.main().is_visible());
        GtkWindow* window = gtk::gtk_window_of(s.main());
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(gtk_window_get_title(window), "Corvane POS");
        int width = 0, height = 0;
        gtk_window_get_default_size(window, &width, &height);
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 800);
        gtk_widget_get_size_request(GTK_WIDGET(s.view()), &width, &height);
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 600);
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(probe.setup_calls, 1);
}

// Nothing else in the window (no menu bar) takes room from the page.
TEST(App, TheWebViewFillsTheWindowAtItsSizeAndNeverShrinksBelowTheLeast) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        GtkWindow* window = gtk::gtk_window_of(s.main());
        const auto allocation = [&] {
            GtkAllocation area{};
            gtk_widget_get_allocation(GTK_WIDGET(s.view()), &area);
            return std::pair{area.width, area.height};
        };
        const auto inner = [&] {
            return std::pair{gtk_widget_get_allocated_width(GTK_WIDGET(window)),
                             gtk_widget_get_allocated_height(GTK_WIDGET(window))};
        };
        // On failure the message shows the size actually reached.
        EXPECT_TRUE(s.spin_until([&] { return allocation() == std::pair{1280, 800}; }, 5))
            << allocation().first << "x" << allocation().second;
        // The window's allocation equals the view's, so nothing else takes room.
        EXPECT_EQ(inner(), allocation());
        // 700x400 lies below the view's size request, so the view stops at its least size of
        // 1024x600 and the window keeps that size too.
        gtk_window_resize(window, 700, 400);
        EXPECT_TRUE(s.spin_until([&] { return allocation() == std::pair{1024, 600}; }, 5))
            << allocation().first << "x" << allocation().second;
        EXPECT_EQ(inner(), allocation());
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(probe.setup_calls, 1);
}

TEST(App, ACancelledCloseKeepsTheWindowAndItsPageHidden) {
    // The probe's close handling is left as it is, so the close is expected to hide the window
    // rather than destroy it, and the page state set beforehand survives.
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // A marker in the page's global object, read back after the close to show the same page is
        // still loaded.
        ASSERT_TRUE(s.call("window.marker = 'still here'; return 'set';"));
        gtk_window_close(gtk::gtk_window_of(s.main()));
        EXPECT_TRUE(s.spin_until([&] { return saw(probe, WindowEventKind::CloseRequested); }, 5));
        EXPECT_TRUE(s.spin_until([&] { return !s.main().is_visible(); }, 5));
        ASSERT_NE(s.app().window("main"), nullptr);
        EXPECT_EQ(s.call("return window.marker;"), "still here");
        // Hidden, not destroyed: no Destroyed event.
        EXPECT_FALSE(saw(probe, WindowEventKind::Destroyed));
        s.app().exit(0);
    });
}

TEST(App, AnUncancelledCloseDestroysTheWindowAndDropsItsLateAnswers) {
    // test_hold keeps the request unanswered in probe.held. After the window is destroyed,
    // resolving it still marks it answered, although nothing reaches a page.
    Probe probe;
    probe.cancel_close = false;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        ASSERT_TRUE(s.call("window.__corvane.invoke('test_hold'); return 'sent';"));
        ASSERT_TRUE(s.spin_until([&] { return probe.held.has_value(); }, 5));
        gtk_window_close(gtk::gtk_window_of(s.main()));
        EXPECT_TRUE(s.spin_until([&] { return s.app().window("main") == nullptr; }, 5));
        EXPECT_TRUE(saw(probe, WindowEventKind::CloseRequested));
        EXPECT_TRUE(saw(probe, WindowEventKind::Destroyed));
        probe.held->resolve("too late");  // its web view is gone: dropped
        EXPECT_TRUE(probe.held->answered());
        s.app().exit(0);
    });
}

TEST(App, RunReturnsTheExitCodeThePageAskedFor) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // The answer is not checked: the app may end before the call returns. The scenario never
        // calls exit itself, so code 7 can only come from the page.
        s.call("await window.__corvane.invoke('test_exit', {code: 7}); return 'asked';");
    });
    EXPECT_EQ(code, 7);
}

TEST(App, ControlQQuitsWithCodeZero) {
    Probe probe;
    const int code = run_app(probe_builder(probe), test_context(), [&](Session& s) {
        GtkWidget* window = GTK_WIDGET(gtk::gtk_window_of(s.main()));
        ASSERT_TRUE(s.spin_until([&] { return gtk_widget_get_mapped(window); }, 5));
        // The key press goes through GTK's own event handling, as one from
        // the keyboard would; the loop ends only through Quit, otherwise the
        // scenario's deadline ends it with another code.
        GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
        // The event holds its own reference to the GdkWindow, which gdk_event_free releases.
        press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        press->key.send_event = TRUE;
        press->key.time = GDK_CURRENT_TIME;
        press->key.state = GDK_CONTROL_MASK;
        press->key.keyval = GDK_KEY_q;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        // Gives the synthetic press the keycode of the keymap's first entry for q, as a real press
        // would carry; with no entry it stays 0.
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_q, &keys,
                                              &count) && count > 0)
            press->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        // The device is the default seat's keyboard.
        gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        // Dispatches the press through GTK's event handling at once, on this thread.
        gtk_main_do_event(press);
        gdk_event_free(press);
    });
    EXPECT_EQ(code, 0);
}

TEST(App, ASecondStartBringsBackTheHiddenMainWindowAndEndsWithZero) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        // Hiding first means only the second start can make the window visible again.
        ASSERT_TRUE(s.main().hide());
        ASSERT_FALSE(s.main().is_visible());
        const std::string id = unique_app_id();
        gchar* argv[] = {const_cast<gchar*>(CORVANE_SECOND_START), const_cast<gchar*>(id.c_str()), nullptr};
        GPid child = 0;
        gint out = -1;
        GError* error = nullptr;
        // G_SPAWN_DO_NOT_REAP_CHILD leaves the exit status to the child watch, and out receives
        // the child's standard output.
        ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                             &child, nullptr, &out, nullptr, &error))
            << (error ? error->message : "");
        std::optional<int> status;
        // Stores the raw wait status and closes the pid once the child has ended.
        g_child_watch_add(child, [](GPid pid, gint wait_status, gpointer result) {
            *static_cast<std::optional<int>*>(result) = wait_status;
            g_spawn_close_pid(pid);
        }, &status);
        // Passes only when the second start has ended and the main window is visible again.
        EXPECT_TRUE(s.spin_until([&] { return status.has_value() && s.main().is_visible(); }, 20));
        if (!status) {
            // The watch writes into `status`: end the child and wait for it.
            kill(child, SIGKILL);
            s.spin_until([&] { return status.has_value(); }, 10);
        }
        ASSERT_TRUE(status);
        EXPECT_TRUE(g_spawn_check_wait_status(*status, nullptr)) << "second start ended with " << *status;
        char buffer[64] = {};
        // Read after the child ended, so 0 bytes means it wrote nothing before closing its output.
        const auto got = read(out, buffer, sizeof buffer - 1);
        close(out);
        EXPECT_EQ(got, 0) << "the second start became ready itself: " << buffer;
        s.app().exit(0);
    });
}

// Runs a program to its end with a deadline; its exit status and output.
struct Finished {
    // What g_subprocess_communicate_utf8 returned: false when communication failed or deadline was
    // cancelled.
    bool in_time = false;
    // Stays -1 unless communication finished in time.
    int status = -1;
    std::string output;
};

Finished run_program(const std::vector<std::string>& arguments, double seconds) {
    std::vector<gchar*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    Finished finished;
    gchar* out = nullptr;
    GError* error = nullptr;
    // Only standard output is piped; standard error goes wherever this process's goes.
    GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return finished;
    }
    GCancellable* deadline = g_cancellable_new();
    // Attached to the default main context; cancels deadline after seconds times 1000 ms, so 30
    // gives 30000.
    const guint timer = g_timeout_add(static_cast<guint>(seconds * 1000), [](gpointer cancellable) {
        g_cancellable_cancel(G_CANCELLABLE(cancellable));
        return G_SOURCE_REMOVE;
    }, deadline);
    finished.in_time = g_subprocess_communicate_utf8(process, nullptr, deadline, &out, nullptr, &error);
    if (finished.in_time) {
        // Removes the pending timer, which still points at deadline.
        g_source_remove(timer);
        g_subprocess_wait(process, nullptr, nullptr);
        // The process has ended, so its exit code can be read.
        finished.status = g_subprocess_get_exit_status(process);
    } else {
        // When communication failed, the process is ended by force and still waited for, so it is
        // reaped.
        g_subprocess_force_exit(process);
        g_subprocess_wait(process, nullptr, nullptr);
    }
    if (error) g_error_free(error);
    // out can be null when communication failed.
    finished.output = out ? out : "";
    g_free(out);
    g_object_unref(deadline);
    g_object_unref(process);
    return finished;
}

TEST(App, RestartRunsTheProgramAgainInTheSameProcess) {
    // The restarted program becomes ready under the same application id, so
    // the name on the session bus was given up; the exit status is the
    // restarted program's, so the first one did not end on its own.
    const Finished finished = run_program({CORVANE_RESTART_PROBE, unique_app_id()}, 30);
    ASSERT_TRUE(finished.in_time);
    EXPECT_EQ(finished.output, "ready\nrestarted\n");
    EXPECT_EQ(finished.status, 5);
}

TEST(App, ABrokenSetupStepEndsTheProcessWithItsMessage) {
    // The threadsafe style runs the death test in a freshly executed copy of the test binary
    // instead of a bare fork, which matters when the process may hold other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process must die, and its standard error must hold the setup step's message behind the
    // given prefix.
    EXPECT_DEATH(
        {
            Builder builder = Builder::make_default();
            builder.setup([](AppHandle&) -> Expected<void> { return make_error("no printer spooler"); });
            run_app(std::move(builder), test_context(), [](Session& s) { s.app().exit(0); });
        },
        "Failed to setup app: no printer spooler");
}

TEST(App, BuildFailsWhenAPluginCannotBeSetUpOrTheIdIsInvalid) {
    // A plugin whose setup always fails, with an empty command table.
    class Broken final : public Plugin {
    public:
        std::string_view name() const override { return "broken"; }
        Expected<void> setup(AppHandle&) override { return make_error("no state folder"); }
        const CommandTable& commands() const override { return commands_; }
        CommandTable commands_;
    };
    Builder with_broken = Builder::make_default();
    with_broken.plugin(std::make_unique<Broken>());
    auto built = std::move(with_broken).build(test_context());
    ASSERT_FALSE(built);
    // A failed plugin setup is reported as "plugin <name>: <message>".
    EXPECT_EQ(built.error(), "plugin broken: no state folder");

    auto context = test_context();
    // Spaces make this an invalid identifier, so build fails before anything starts.
    context.config.bundleIdentifier = "not an id";
    built = Builder::make_default().build(std::move(context));
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), "not a valid application identifier: not an id");
}

TEST(App, DeliversResizesToListenersAndAnswersWindowQueriesFromTheRealWindow) {
    Probe probe;
    run_app(probe_builder(probe), test_context(), [&](Session& s) {
        GtkWindow* window = gtk::gtk_window_of(s.main());
        ASSERT_TRUE(s.spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, 5));
        // Cleared so that only events from the resize below count.
        probe.events.clear();
        gtk_window_resize(window, 1300, 900);
        EXPECT_TRUE(s.spin_until([&] { return saw(probe, WindowEventKind::Resized); }, 5));

        auto groups = make_core_groups();
        ASSERT_TRUE(groups);
        // Runs a command of the window group against the main window. An answer given while run()
        // executes lands in answer; without one the result is "no answer".
        const auto ask = [&](std::string_view command) {
            std::optional<Answer> answer;
            Request request;
            request.command = "plugin:window|" + std::string(command);
            request.window_label = "main";
            request.responder = Responder([&](Answer a) { answer = a; });
            EXPECT_TRUE(groups->find("window")->commands().run(command, request, s.app()));
            return answer ? answer->payload : "no answer";
        };
        EXPECT_EQ(ask("title"), R"("Corvane POS")");
        EXPECT_EQ(ask("is_visible"), "true");
        // The test display is expected to give a scale factor of exactly 1.0.
        EXPECT_EQ(ask("scale_factor"), "1.0");
        GtkAllocation area{};
        gtk_widget_get_allocation(GTK_WIDGET(s.view()), &area);
        // The view never goes below its least width of 1024.
        EXPECT_GE(area.width, 1024);
        // inner_size must match the view's own allocation; dump writes the keys sorted, height
        // before width.
        EXPECT_EQ(ask("inner_size"), Json({{"height", area.height}, {"width", area.width}}).dump());
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
