// Runs a real application on the shell with a real web view and drives it
// from inside its event loop. Every wait has a deadline; a scenario that
// overruns fails and ends the loop.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "shell/api/builder.hpp"

namespace corvane::shell::testing {

// The compiled-in start page, as the local scheme serves it.
inline constexpr char kStartPage[] = "corvane://localhost/index.html";

class Session {
public:
    explicit Session(AppHandle& app) : app_(app) {}
    AppHandle& app() { return app_; }
    Window& main();
    WebKitWebView* view();

    // Spins the loop until `done` holds; false when `seconds` pass first.
    bool spin_until(const std::function<bool()>& done, double seconds = 10);
    // Loads the address and waits until the load has finished.
    bool load(const std::string& uri);
    // Runs an async function body in the page and gives its result as text;
    // nothing when it threw or did not finish in time.
    std::optional<std::string> call(const std::string& body, double seconds = 10);

    // Navigations of the main view to anything but the local scheme or a
    // loopback page, in order. They are cancelled: the start page forwards to
    // the remote application after half a second, which would pull the page
    // away from under a test (there is no network here anyway).
    const std::vector<std::string>& navigations_away() const { return navigations_away_; }
    void hold_main_view_local();
    void release_main_view();

private:
    // A navigation the page starts cancels a load under way, even when it is
    // refused itself: a load must not begin while the start page's forward
    // is still to come.
    void wait_for_start_page_forward();

    AppHandle& app_;
    std::vector<std::string> navigations_away_;
    std::size_t away_at_commit_ = 0;  // navigations away when the page last committed
    unsigned long hold_handler_ = 0;
    unsigned long commit_handler_ = 0;
};

// A page-side `settle(promise)` that gives 'resolved:' and the value as JSON,
// or 'rejected:' and the error, so that a rejection or a missing answer shows
// in the result.
extern const std::string kSettleScript;
// A page body that invokes `cmd` with `args_js` through the bridge and
// returns the settled text.
std::string invoke_script(const std::string& cmd, const std::string& args_js = "{}");

// The application context exactly as the program builds it. The first call
// also moves this process's data and cache folders (XDG_DATA_HOME,
// XDG_CACHE_HOME) into the build folder.
config::AppContext real_context();
// The compiled-in context with an application id of this process's own, so
// that tests running side by side do not find each other on the session bus.
config::AppContext test_context();
std::string unique_app_id();

using Scenario = std::function<void(Session&)>;
// Builds the application from `builder` and `context` and runs it; the
// scenario runs once the loop is ready and should end with app().exit().
// Returns run()'s exit code.
int run_app(Builder builder, config::AppContext context, const Scenario& scenario);

}  // namespace corvane::shell::testing
