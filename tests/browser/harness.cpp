/*
 * Runs each browser scenario inside a real app built from the embedded assets, with a context that
 * test_context makes unique to the process. run_app builds the app, arms a 40-second watchdog and,
 * on the first Ready event, hands the scenario a Session. The Session pumps the GLib main loop in
 * spin_until, and load and call are built on that. While a scenario runs, the main view is held to
 * local, loopback and about: addresses, and load first waits for the start page's own forward.
 * kSettleScript and invoke_script build the page bodies that tests send through call.
 */
#include "harness.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "config/build_context.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "src/embedded_assets.hpp"

namespace corvane::shell::testing {
namespace {

// The whole scenario's bound; single waits are shorter.
constexpr unsigned kScenarioSeconds = 40;
// Lets run_app tell that the watchdog ended the run, in which case its timer has already removed
// itself and must not be removed again.
constexpr int kOverrunExitCode = 99;

// Test processes keep their web views' data and cache in the build folder,
// not in the user's home. The folders are named by each process's own
// application id; a process removes its own when it ends, and what WebKit's
// helper processes still write after that stays in the build folder.
class TestDataHome {
public:
    // Set when the first real_context call builds its static instance, which is before any app is
    // built and so before WebKit reads these variables.
    TestDataHome() {
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    // Removes only the folders named by this process's own id, so test processes running in
    // parallel keep theirs.
    ~TestDataHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_ / "data" / unique_app_id(), ignored);
        std::filesystem::remove_all(root_ / "cache" / unique_app_id(), ignored);
    }
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

private:
    // CORVANE_TEST_DATA_HOME is a build-time path; the folders above are its data and cache
    // subfolders.
    const std::filesystem::path root_{CORVANE_TEST_DATA_HOME};
};

}  // namespace

// Throws instead of returning null, so that view() and the tests can use the result directly.
Window& Session::main() {
    Window* window = app_.window("main");
    if (!window) throw std::runtime_error("no main window");
    return *window;
}

WebKitWebView* Session::view() { return gtk::web_view_of(main()); }

// Zeroing both ids makes a second call do nothing; disconnecting is skipped when no hold was made
// or the window is gone.
void Session::release_main_view() {
    // A scenario may have closed the window, and its view with it.
    if (hold_handler_ != 0 && app_.window("main")) {
        g_signal_handler_disconnect(view(), hold_handler_);
        g_signal_handler_disconnect(view(), commit_handler_);
    }
    hold_handler_ = 0;
    commit_handler_ = 0;
}

void Session::hold_main_view_local() {
    hold_handler_ = g_signal_connect(view(), "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer seen) -> gboolean {
                         if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                         auto* action = webkit_navigation_policy_decision_get_navigation_action(
                             WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                         const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                         for (const char* allowed : {"corvane:", "http://127.0.0.1:", "about:"})
                             if (uri.rfind(allowed, 0) == 0) return FALSE;
                         static_cast<std::vector<std::string>*>(seen)->push_back(uri);
                         webkit_policy_decision_ignore(decision);
                         return TRUE;
                     }),
                     &navigations_away_);
    // At each commit this notes how many navigations away were seen so far, so a later wait can
    // tell a new one from an old one.
    commit_handler_ = g_signal_connect(view(), "load-changed",
                                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                                           auto* session = static_cast<Session*>(self);
                                           if (event == WEBKIT_LOAD_COMMITTED)
                                               session->away_at_commit_ = session->navigations_away_.size();
                                       }),
                                       this);
}

// Returns at once unless the hold is on and the view shows the start page with its load done.
// Otherwise it waits up to 5 s for a navigation away that comes after the last commit.
void Session::wait_for_start_page_forward() {
    const char* shown = webkit_web_view_get_uri(view());
    if (hold_handler_ == 0 || !shown || std::string_view(shown) != kStartPage ||
        webkit_web_view_is_loading(view()))
        return;
    // It forwards half a second after its load, once it has cleared the
    // caches; a page that never does (a test's own script may stop it) costs
    // the wait.
    spin_until([&] { return navigations_away_.size() > away_at_commit_; }, 5);
}

// A one-shot timer sets timed_out, and g_main_context_iteration blocks until some source fires.
// For example, 0.05 s becomes a 50 ms timeout.
bool Session::spin_until(const std::function<bool()>& done, double seconds) {
    bool timed_out = false;
    const guint timer = g_timeout_add(static_cast<guint>(seconds * 1000), [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
    }, &timed_out);
    while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
    // A fired timer has already removed itself by returning G_SOURCE_REMOVE, so only a pending one
    // is removed here.
    if (!timed_out) g_source_remove(timer);
    // Checks done() again, so a condition met during the final iteration still counts as success.
    return done();
}

bool Session::load(const std::string& uri) {
    // Waiting first keeps the start page's delayed forward from landing on top of the load started
    // here.
    wait_for_start_page_forward();
    bool finished = false;
    const gulong handler = g_signal_connect(view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
        if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
    }), &finished);
    webkit_web_view_load_uri(view(), uri.c_str());
    const bool ok = spin_until([&] { return finished; });
    // Disconnected in every case, because the handler points at the stack flag `finished`.
    g_signal_handler_disconnect(view(), handler);
    return ok;
}

// `body` is the body of an async function, so it can use await and return. The returned value is
// turned into a string, and a failed script gives an empty result plus a test failure.
std::optional<std::string> Session::call(const std::string& body, double seconds) {
    struct Outcome {
        bool done = false;
        std::optional<std::string> text;
    } outcome;
    webkit_web_view_call_async_javascript_function(
        view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                gchar* text = jsc_value_to_string(value);
                out->text = text;
                g_free(text);
                g_object_unref(value);
            } else {
                ADD_FAILURE() << "page script failed: " << (error ? error->message : "?");
                if (error) g_error_free(error);
            }
            out->done = true;
        },
        &outcome);
    // The callback writes into `outcome`, so wait for it even past the
    // deadline's failure report; WebKit always completes the call.
    if (!spin_until([&] { return outcome.done; }, seconds))
        ADD_FAILURE() << "page script did not finish in time: " << body;
    // A second wait of up to 30 s, because the callback still holds a pointer to `outcome` on this
    // stack.
    spin_until([&] { return outcome.done; }, 30);
    return outcome.text;
}

// The process id gives each test process its own id and data folders; for example, pid 4242 gives
// "com.corvane.pos.test.p4242".
std::string unique_app_id() { return "com.corvane.pos.test.p" + std::to_string(getpid()); }

// Races a promise against a 3-second timer, so a command that never answers settles as
// "rejected:no answer in time" and does not stall the scenario.
const std::string kSettleScript = R"(
  const settle = (p) => Promise.race([p, new Promise((_, r) => setTimeout(() => r('no answer in time'), 3000))])
                           .then((v) => 'resolved:' + JSON.stringify(v), (e) => 'rejected:' + e);
)";

std::string invoke_script(const std::string& cmd, const std::string& args_js) {
    // `cmd` goes between single quotes as it is, so it must contain none. `args_js` is JavaScript
    // source, which is why tests can write {n: 5}.
    return kSettleScript + "return await settle(window.__corvane.invoke('" + cmd + "', " + args_js + "));";
}

config::AppContext real_context() {
    // A function-local static, so the environment is set once per process before the first build,
    // and the cleanup runs at process exit.
    static const TestDataHome data_home;
    auto context = config::build_context(app::make_embedded_asset_store());
    if (!context) throw std::runtime_error(context.error());
    return std::move(*context);
}

config::AppContext test_context() {
    auto context = real_context();
    // Matching the id that TestDataHome cleans up ties the web view's folders to this process.
    context.config.bundleIdentifier = unique_app_id();
    // Tests open their own pages; the window starts on the local one.
    context.config.windows.at(0).url = config::WindowUrl{};
    return context;
}

int run_app(Builder builder, config::AppContext context, const Scenario& scenario) {
    auto app = std::move(builder).build(std::move(context));
    if (!app) {
        ADD_FAILURE() << "build failed: " << app.error();
        return -1;
    }
    // If the scenario overruns, this records a failure and exits the loop with kOverrunExitCode.
    const guint watchdog = g_timeout_add_seconds(kScenarioSeconds, [](gpointer handle) {
        ADD_FAILURE() << "scenario overran its deadline";
        static_cast<AppHandle*>(handle)->exit(kOverrunExitCode);
        return G_SOURCE_REMOVE;
    }, &(*app)->handle());
    bool started = false;
    const int code = (*app)->run([&](AppHandle& handle, RunEventKind kind) {
        // Later Ready events are ignored, so the scenario runs once.
        if (kind != RunEventKind::Ready || started) return;
        started = true;
        Session session(handle);
        session.hold_main_view_local();
        // A failed ASSERT returns only from the scenario lambda, so release_main_view still runs
        // afterward.
        scenario(session);
        session.release_main_view();
    });
    // When the exit code is 99 the watchdog has already fired and removed itself.
    if (code != kOverrunExitCode) g_source_remove(watchdog);
    EXPECT_TRUE(started) << "the loop never became ready";
    return code;
}

}  // namespace corvane::shell::testing
