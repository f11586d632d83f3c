// Assembling and running an application on the shell.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/expected.hpp"
#include "config/app_context.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/plugin.hpp"
#include "shell/api/request.hpp"
#include "shell/api/window.hpp"

namespace corvane::shell {

// The app's own commands (names without "plugin:"); true when handled, in
// which case the handler has answered or will answer through the responder.
using CommandHandler = std::function<bool(Request&)>;
using SetupHook = std::function<Expected<void>(AppHandle&)>;

enum class RunEventKind { Ready, ExitRequested, Exit };
using RunEventCallback = std::function<void(AppHandle&, RunEventKind)>;

class App {
public:
    virtual ~App() = default;
    virtual AppHandle& handle() = 0;
    // Runs the event loop on the calling (main) thread; returns its exit code
    // (0 when it ends without one).
    virtual int run(RunEventCallback on_run_event) = 0;
};

class Builder {
public:
    static Builder make_default();

    // Replaces a plugin of the same name; a new name goes to the end.
    Builder& plugin(std::unique_ptr<Plugin> plugin);
    Builder& invoke_handler(CommandHandler handler);
    Builder& setup(SetupHook hook);
    Builder& on_window_event(WindowEventListener listener);

    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

    // Creates the event loop, the built-in command groups, the default app
    // menu and the tray icon. Takes the context for the life of the process.
    Expected<std::unique_ptr<App>> build(config::AppContext context) &&;

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    CommandHandler command_handler_;
    SetupHook setup_hook_;
    std::vector<WindowEventListener> window_listeners_;
};

}  // namespace corvane::shell
