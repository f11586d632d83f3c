// The application as the program assembles it (its plugins, dispatcher,
// setup step and window-event handler) on its real context, driven from
// inside its event loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "url/url.hpp"
#include "generated/config/build_constants.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "src/app_assembly.hpp"
#include "src/setup_app.hpp"
#include "tests/app/stdout_capture.hpp"
#include "tests/browser/harness.hpp"
#include "tests/browser/loopback_server.hpp"

namespace corvane::shell::testing {
namespace {

// There is no network here: the main window opens a page of the test's
// instead of the remote address. That is the one change to the real context.
config::AppContext real_context_opening(config::WindowUrl url) {
    // Starts from the harness's real context and changes only the first configured window's
    // address; at() throws if no window is configured.
    config::AppContext context = real_context();
    context.config.windows.at(0).url = std::move(url);
    return context;
}

// Turns a path on the loopback server into an external window address, throwing the parser's error
// text when the address does not parse.
config::WindowUrl loopback(const LoopbackServer& server, const std::string& path) {
    auto url = url::parse_url(server.address(path));
    if (!url) throw std::runtime_error(url.error());
    return config::WindowUrl{config::WindowUrl::Kind::External, "", std::move(*url)};
}

// The start page forwards to the remote application after a moment; the
// tests stay on it.
void stay_off_the_remote_address(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) -> gboolean {
                         if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
                         WebKitNavigationAction* action =
                             webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                         const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                         const std::string remote = "https://" + std::string(config::kOperatorHost) + "/";
                         if (!uri.starts_with(remote)) return FALSE;
                         webkit_policy_decision_ignore(decision);
                         return TRUE;
                     }),
                     nullptr);
}

// The window's own first page, loaded to the end.
bool first_page_loaded(Session& s, const std::string& uri) {
    // Needs both the address and the end of loading, since the view reports the new address while
    // the page is still loading.
    return s.spin_until([&] {
        const char* now = webkit_web_view_get_uri(s.view());
        return now && now == uri && !webkit_web_view_is_loading(s.view());
    });
}

// The page that a default-constructed WindowUrl opens, as the tests below rely on.
const std::string kStartPage = "corvane://localhost/index.html";

TEST(AssembledApp, WritesTheStartLineFromItsSetupStepOnceTheMainWindowExists) {
    struct Seen {
        int calls = 0;
        bool window_existed = false;
        std::string written;
    } seen;
    // The real setup step, watched from outside: what it writes and whether
    // the main window stood when it ran.
    Builder builder = app::assemble_builder();
    // Wraps the call to app::setup_app so the test sees how often it runs, whether the window
    // named main already exists then, and what it prints.
    builder.setup([&seen](AppHandle& handle) -> Expected<void> {
        ++seen.calls;
        seen.window_existed = handle.window("main") != nullptr;
        Expected<void> result;
        // result is assigned inside the captured call so the step's own outcome is still returned
        // to the builder.
        seen.written = test::capture_stdout([&] { result = app::setup_app(handle); });
        return result;
    });
    // The scenario runs inside the event loop; exit(0) ends the loop and becomes run_app's return
    // code.
    const int code = run_app(std::move(builder), real_context_opening(config::WindowUrl{}), [&](Session& s) {
        EXPECT_TRUE(s.main().is_visible());
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
    // Exactly one call, and the start line printed exactly once with its newline.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.window_existed);
    EXPECT_EQ(seen.written, "Corvane POS v1.0.0 started\n");
}

TEST(AssembledApp, AClosedMainWindowIsHiddenWhileTheAppAndItsPageKeepRunning) {
    const int code = run_app(app::assemble_builder(), real_context_opening(config::WindowUrl{}), [&](Session& s) {
        stay_off_the_remote_address(s.view());
        ASSERT_TRUE(first_page_loaded(s, kStartPage));
        // A 20 ms interval keeps counting in the page, so a later rise shows the page still runs
        // after the window is hidden.
        ASSERT_EQ(s.call("window.ticks = 0; setInterval(() => ++window.ticks, 20); return 'counting';"), "counting");
        // Asks the toolkit to close the main window the way a user would; the app must hide it
        // rather than remove it, hence the non-null lookup below.
        gtk_window_close(gtk::gtk_window_of(s.main()));
        ASSERT_TRUE(s.spin_until([&] { return !s.main().is_visible(); }, 5));
        ASSERT_NE(s.app().window("main"), nullptr);
        // value_or turns a failed call into -1, which the check below rejects; stol throws on any
        // non-number answer.
        const auto ticks = [&] { return std::stol(s.call("return String(window.ticks);").value_or("-1")); };
        const long hidden_at = ticks();
        EXPECT_GE(hidden_at, 0);
        EXPECT_TRUE(s.spin_until([&] { return ticks() > hidden_at; }, 10));
        EXPECT_FALSE(s.main().is_visible());
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

#if defined(__linux__) && defined(__x86_64__)
// The expected platform answer is known only for x86_64 Linux; elsewhere it is null and the check
// in expect_native_answers is skipped.
const char* const kPlatformInfo =
    R"(resolved:{"app_name":"Corvane POS","arch":"x86_64","family":"unix","os":"linux","version":"1.0.0"})";
#else
const char* const kPlatformInfo = nullptr;
#endif

// What every page of the main window gets from the five native commands.
void expect_native_answers(Session& s) {
    struct Case {
        std::string command;
        std::string args;
        std::string settled;
    };
    // Three commands have fixed answers; print_receipt resolves with a not-supported message yet
    // still prints its text, which the callers capture and compare.
    const Case cases[] = {
        {"list_printers", "{}", "resolved:[]"},
        {"print_receipt", "{text: 'Total 4.20', printerName: 'Front'}", R"(resolved:"Print not supported on this platform")"},
        {"get_app_version", "{}", R"(resolved:"1.0.0")"},
    };
    for (const auto& c : cases) {
        const auto settled = s.call(invoke_script(c.command, c.args));
        ASSERT_TRUE(settled) << c.command;
        EXPECT_EQ(*settled, c.settled) << c.command;
    }
    if (kPlatformInfo) {
        EXPECT_EQ(s.call(invoke_script("get_platform_info")), kPlatformInfo);
    }
    // Reachability depends on the machine's network; the answer is a boolean either way.
    const auto status = s.call(invoke_script("get_network_status"));
    // Either boolean passes; value_or only names a missing result in the failure message.
    EXPECT_TRUE(status == "resolved:true" || status == "resolved:false") << status.value_or("no result");
}

TEST(AssembledApp, TheLocalStartPageGetsNativeAnswersAndTheGrantedPluginCommands) {
    const int code = run_app(app::assemble_builder(), real_context_opening(config::WindowUrl{}), [&](Session& s) {
        stay_off_the_remote_address(s.view());
        ASSERT_TRUE(first_page_loaded(s, kStartPage));
        std::string printed = test::capture_stdout([&] { expect_native_answers(s); });
        EXPECT_EQ(printed, "Receipt text: Total 4.20\n");
        EXPECT_EQ(s.call(invoke_script("plugin:window|title")), R"(resolved:"Corvane POS")");
        EXPECT_EQ(s.call(invoke_script("plugin:app|version")), R"(resolved:"1.0.0")");
        // An unknown command is rejected by name rather than left unanswered.
        EXPECT_EQ(s.call(invoke_script("no_such_command")), "rejected:Command no_such_command not found");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

// A page served from loopback is not the local start page: the native commands still answer but
// plugin commands fail the ACL, so the process exit request cannot end the run with 7.
TEST(AssembledApp, ALoopbackPageGetsNativeAnswersButNoPluginCommand) {
    LoopbackServer server(std::map<std::string, std::string>{{"/pos/", "<!DOCTYPE html><title>till</title>"}});
    const int code = run_app(app::assemble_builder(), real_context_opening(loopback(server, "/pos/")), [&](Session& s) {
        ASSERT_TRUE(first_page_loaded(s, server.address("/pos/")));
        std::string printed = test::capture_stdout([&] { expect_native_answers(s); });
        EXPECT_EQ(printed, "Receipt text: Total 4.20\n");
        EXPECT_EQ(s.call(invoke_script("plugin:window|title")),
                  "rejected:Command plugin:window|title not allowed by ACL");
        EXPECT_EQ(s.call(invoke_script("plugin:process|exit", "{code: 7}")),
                  "rejected:Command plugin:process|exit not allowed by ACL");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
}

TEST(AssembledApp, TheStartPageEnablesAndDisablesTheLoginEntry) {
    std::string folder = (std::filesystem::temp_directory_path() / "autostart-e2e-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so folder then names the
    // folder it made.
    ASSERT_TRUE(::mkdtemp(folder.data()));
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const std::string entry = folder + "/autostart/Corvane POS.desktop";
    const int code = run_app(app::assemble_builder(), real_context_opening(config::WindowUrl{}), [&](Session& s) {
        stay_off_the_remote_address(s.view());
        ASSERT_TRUE(first_page_loaded(s, kStartPage));
        EXPECT_EQ(s.call(invoke_script("plugin:autostart|is_enabled")), "resolved:false");
        // enable and disable resolve with null; the file's presence is checked after each to show
        // the command wrote or removed it.
        EXPECT_EQ(s.call(invoke_script("plugin:autostart|enable")), "resolved:null");
        EXPECT_EQ(s.call(invoke_script("plugin:autostart|is_enabled")), "resolved:true");
        EXPECT_TRUE(std::filesystem::is_regular_file(entry));
        EXPECT_EQ(s.call(invoke_script("plugin:autostart|disable")), "resolved:null");
        EXPECT_FALSE(std::filesystem::exists(entry));
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
    std::filesystem::remove_all(folder);
}

TEST(AssembledApp, TheHttpPluginAnswersDataAddressesAndReachesNoNetworkAndKeepsItsCookieFile) {
    std::string folder = (std::filesystem::temp_directory_path() / "http-e2e-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    // After the harness has placed its own data folders: this start gets a cache folder that does not exist yet.
    config::AppContext context = real_context_opening(config::WindowUrl{});
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    const int code = run_app(app::assemble_builder(), std::move(context), [&](Session& s) {
        // A first start made the cache folder and the empty cookie file.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/com.corvane.pos/.cookies"));
        stay_off_the_remote_address(s.view());
        ASSERT_TRUE(first_page_loaded(s, kStartPage));
        const std::string remote = "https://" + std::string(config::kOperatorHost) + "/pos/api/sales";
        // A remote https address, even on the operator host, is outside the HTTP plugin's scope
        // and is refused with the address named.
        EXPECT_EQ(s.call(invoke_script("plugin:http|fetch", "{url: '" + remote + "'}")),
                  "rejected:url not allowed on the configured scope: " + remote);
        // Walks the plugin's three steps: fetch returns a resource id, fetch_send returns the
        // response with its status and a new id, and fetch_read_body returns the body bytes as an
        // array, here the data address's decoded text Paid 12.50.
        EXPECT_EQ(s.call(R"(
          const rid = await window.__corvane.invoke('plugin:http|fetch', {url: 'data:text/plain,Paid%2012.50'});
          const response = await window.__corvane.invoke('plugin:http|fetch_send', {rid});
          const bytes = await window.__corvane.invoke('plugin:http|fetch_read_body', {rid: response.rid});
          return response.status + ' ' + new TextDecoder().decode(new Uint8Array(bytes));)"),
                  "200 Paid 12.50");
        s.app().exit(0);
    });
    EXPECT_EQ(code, 0);
    std::filesystem::remove_all(folder);
}

TEST(AssembledApp, TheProcessPluginsExitCodeBecomesRunsExitCode) {
    const int code = run_app(app::assemble_builder(), real_context_opening(config::WindowUrl{}), [&](Session& s) {
        stay_off_the_remote_address(s.view());
        ASSERT_TRUE(first_page_loaded(s, kStartPage));
        // Not awaited: the loop ends once the scenario hands it back.
        s.call("window.__corvane.invoke('plugin:process|exit', {code: 7}); return 'asked';");
    });
    // The code passed to the process plugin's exit, not the 0 of a normal end, comes back from
    // run_app.
    EXPECT_EQ(code, 7);
}

}  // namespace
}  // namespace corvane::shell::testing
