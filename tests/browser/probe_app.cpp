/*
 * Wires a default shell builder to a Probe so browser tests can watch the app from outside. A
 * plugin answers "ping", an invoke handler answers three test commands, the setup hook stores the
 * app handle, and a window-event hook logs each event kind. The lambdas capture the Probe by
 * reference, so it must outlive the built application. "test_exit" dereferences probe.app, so the
 * setup hook must have run before that command arrives.
 */
#include "probe_app.hpp"

namespace corvane::shell::testing {
namespace {

class ProbePlugin final : public Plugin {
public:
    explicit ProbePlugin(Probe& probe)
        : commands_(CommandTable().on("ping", [&probe](Request&, AppHandle&) -> Expected<Json> {
              ++probe.ping_calls;
              return Json("pong");
          })) {}
    std::string_view name() const override { return "probe"; }
    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_;
};

}  // namespace

Builder probe_builder(Probe& probe) {
    Builder builder = Builder::make_default();
    builder.plugin(std::make_unique<ProbePlugin>(probe));
    // Returns true only for the three test commands it answers itself; any other command yields
    // false.
    builder.invoke_handler([&probe](Request& request) {
        if (request.command == "test_echo") {
            ++probe.echo_calls;
            probe.last_webview_label = request.webview_label;
            // The payload must hold the Json alternative, or std::get throws
            // std::bad_variant_access.
            request.responder.resolve(std::get<Json>(request.payload));
            return true;
        }
        if (request.command == "test_hold") {
            // Copies the responder without answering it, so the page's call stays pending until a
            // test resolves probe.held.
            probe.held = request.responder;
            return true;
        }
        if (request.command == "test_exit") {
            const Json& args = std::get<Json>(request.payload);
            // Answers first so the page gets its reply; the exit code is args.code, or 0 when the
            // key is absent.
            request.responder.resolve(nullptr);
            probe.app->exit(args.value("code", 0));
            return true;
        }
        return false;
    });
    builder.setup([&probe](AppHandle& app) -> Expected<void> {
        probe.app = &app;
        ++probe.setup_calls;
        probe.window_existed_at_setup = app.window("main") != nullptr;
        return {};
    });
    builder.on_window_event([&probe](Window& window, WindowEvent& event) {
        probe.events.push_back(event.kind());
        // Hiding and then cancelling the close keeps the window alive but out of sight, which the
        // tray tests need so that activation can show it again.
        if (event.kind() == WindowEventKind::CloseRequested && probe.cancel_close) {
            (void)window.hide();
            event.cancel_close();
        }
    });
    return builder;
}

}  // namespace corvane::shell::testing
