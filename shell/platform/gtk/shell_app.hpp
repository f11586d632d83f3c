// The running application on GTK: the event loop, the windows, the bridge
// and the local scheme, and the handle that plugins and hooks act through.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/builder.hpp"
#include "shell/bridge/command_router.hpp"
#include "shell/groups/core_groups.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/shell_window.hpp"
#include "shell/bridge/request_bridge.hpp"
#include "shell/platform/gtk/gtk_menus.hpp"
#include "shell/platform/gtk/tray_items.hpp"

namespace corvane::shell::gtk {

// What the builder hands over.
struct AppParts {
    // Plugins owned by the application; each is destroyed with parts_.
    std::vector<std::unique_ptr<Plugin>> plugins;
    CommandHandler command_handler;
    SetupHook setup_hook;
    std::vector<WindowEventListener> window_listeners;
};

// One object serves as both the running App and the AppHandle that plugins and hooks act through,
// so handle() simply returns *this.
class ShellApp final : public App, public AppHandle {
public:
    // The constructor is private, so this factory is the only way to build a ShellApp; a failure
    // comes back in the Expected instead of as a half-built object.
    static Expected<std::unique_ptr<ShellApp>> create(config::AppContext context, AppParts parts);
    ~ShellApp() override;
    ShellApp(const ShellApp&) = delete;
    ShellApp& operator=(const ShellApp&) = delete;

    AppHandle& handle() override { return *this; }
    int run(RunEventCallback on_run_event) override;

    const config::AppContext& context() const override { return context_; }
    Window* window(std::string_view label) override;
    std::vector<std::string> window_labels() const override;
    TrayIcon* tray_by_id(std::string_view id) override;
    // Returns null if trays_ was never created, because it returns the unique_ptr's raw pointer.
    TrayRegistry* tray_registry() override { return trays_.get(); }
    // Returns null if menus_ was never created, for the same reason.
    MenuDesktop* menu_desktop() override { return menus_.get(); }
    ResourceTable& resources() override { return resources_; }
    EventBus& event_bus() override { return event_bus_; }
    void exit(int code) override;
    void restart() override;

private:
    ShellApp(config::AppContext context, AppParts parts, CoreGroups groups, std::string key,
             glib::GObjectPtr<WebKitWebContext> web_context);

    // These are static because they are GApplication signal callbacks; the ShellApp arrives as the
    // user data pointer.
    static void on_startup(GApplication*, gpointer self);
    static void on_activate(GApplication*, gpointer self);
    void become_ready();
    Expected<void> create_window(const config::WindowDefinition& definition);
    void deliver(Window& window, WindowEvent& event);
    void run_event(RunEventKind kind);
    void present_main_window();
    std::vector<ShellWindow*> shell_windows() const;
    // Tells the pages that registered for it (app group, register_listener).
    void emit_app_event(const char* event, const Json& payload);
    // A web view's document was replaced, or the web view went.
    void forget_page(const std::string& webview_label);

    config::AppContext context_;
    // The parts the builder handed over, kept for as long as the application lives.
    AppParts parts_;
    ResourceTable resources_;
    EventBus event_bus_;
    CoreGroups groups_;
    CommandRouter router_;
    RequestBridge bridge_;
    // Members are destroyed in reverse order of declaration, so windows_ (declared below) goes
    // before bridge_, app_ and web_context_. Moving the map above them would let windows outlive
    // what they were built with.
    glib::GObjectPtr<GtkApplication> app_;
    glib::GObjectPtr<WebKitWebContext> web_context_;
    // The transparent std::less<> lets window(std::string_view) look up a label without building a
    // std::string.
    std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
    std::unique_ptr<GtkMenus> menus_;
    std::unique_ptr<TrayItems> trays_;
    // The callback passed to run, kept so that later run events can reach it.
    RunEventCallback on_run_event_;
    bool ready_ = false;
    int exit_code_ = 0;
};

}  // namespace corvane::shell::gtk
