#include "shell/platform/gtk/shell_app.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "shell/groups/app/app_events.hpp"
#include "shell/platform/gtk/local_scheme_handler.hpp"
#include "shell/platform/gtk/web_data_folders.hpp"
#include "shell/platform/gtk/window_icon.hpp"
#include "shell/bridge/random_token.hpp"

namespace corvane::shell::gtk {
namespace {

// 256 bits: far beyond guessing, and the page never sees it in a readable place.
constexpr std::size_t kRequestKeyBytes = 32;

[[noreturn]] void fail_setup(const std::string& error) {
    std::fprintf(stderr, "Failed to setup app: %s\n", error.c_str());
    std::fflush(stderr);
    std::abort();
}

std::vector<std::string> page_scripts_of(const std::vector<std::unique_ptr<Plugin>>& plugins) {
    std::vector<std::string> scripts;
    for (const auto& plugin : plugins)
        for (auto& script : plugin->page_scripts()) scripts.push_back(std::move(script));
    return scripts;
}

// This process's own arguments, as it was started.
std::vector<std::string> own_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(all.substr(start, end - start));
    return arguments;
}

}  // namespace

Expected<std::unique_ptr<ShellApp>> ShellApp::create(config::AppContext context, AppParts parts) {
    if (!context.assets) return make_error("the application context has no asset store");
    if (!g_application_id_is_valid(context.config.bundleIdentifier.c_str()))
        return make_error("not a valid application identifier: " + context.config.bundleIdentifier);
    auto groups = make_core_groups();
    if (!groups) return groups.failure();
    auto key = random_hex(kRequestKeyBytes);
    if (!key) return key.failure();
    auto web_context = make_web_context(context.config.bundleIdentifier);
    if (!web_context) return web_context.failure();
    std::unique_ptr<ShellApp> app(new ShellApp(std::move(context), std::move(parts), std::move(*groups), std::move(*key),
                                               std::move(*web_context)));
    for (const auto& plugin : app->parts_.plugins)
        if (auto set_up = plugin->setup(*app); !set_up)
            return make_error("plugin " + std::string(plugin->name()) + ": " + set_up.error());
    return app;
}

ShellApp::ShellApp(config::AppContext context, AppParts parts, CoreGroups groups, std::string key,
                   glib::GObjectPtr<WebKitWebContext> web_context)
    : context_(std::move(context)),
      parts_(std::move(parts)),
      groups_(std::move(groups)),
      router_(parts_.plugins, groups_, parts_.command_handler),
      bridge_(std::move(key), context_.access, router_, *this),
      app_(glib::GObjectPtr<GtkApplication>::adopt(
          gtk_application_new(context_.config.bundleIdentifier.c_str(), G_APPLICATION_DEFAULT_FLAGS))),
      web_context_(std::move(web_context)) {
    register_local_scheme(web_context_.get(), *context_.assets, context_.config.security.contentSecurityPolicy);

    menus_ = std::make_unique<GtkMenus>(app_.get(), *this, [this] { return shell_windows(); });
    // The only way back for a window hidden by a close, besides a second start.
    trays_ = std::make_unique<TrayItems>(
        context_.trayImage.value_or(config::RgbaImage{}), [this] { present_main_window(); },
        [this](const std::shared_ptr<MenuNode>& item) { menus_->activate(item); },
        [this](PredefinedItem item) { return menus_->carries_out(item); });
    // Recorded now, put on the desktop once the main window's page loads. A
    // desktop without a session bus has no tray either; the program runs all
    // the same, reachable through a second start or Ctrl+Q.
    if (context_.config.trayIcon) {
        if (auto added = trays_->add(TrayIconRecord(*context_.config.trayIcon), std::nullopt); !added)
            std::fprintf(stderr, "no tray icon: %s\n", added.error().c_str());
    }

    g_signal_connect(app_.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
}

void ShellApp::present_main_window() {
    const auto main = windows_.find("main");
    ShellWindow* target = main != windows_.end() ? main->second.get()
                          : windows_.empty()     ? nullptr
                                                 : windows_.begin()->second.get();
    if (target) target->present();
}

ShellApp::~ShellApp() {
    trays_.reset();
    menus_.reset();
    windows_.clear();
    g_signal_handlers_disconnect_by_data(app_.get(), this);
}

int ShellApp::run(RunEventCallback on_run_event) {
    on_run_event_ = std::move(on_run_event);
    // A second start finds the first one on the session bus, asks it to
    // activate (it then brings its main window back) and ends here with 0.
    const int status = g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
    if (ready_) run_event(RunEventKind::Exit);
    return status != 0 ? status : exit_code_;
}

void ShellApp::on_startup(GApplication*, gpointer data) {
    auto* self = static_cast<ShellApp*>(data);
    // The shell's default menu, the same one create_default gives a page;
    // its Quit has Ctrl+Q. Desktops that show application menus show it.
    (void)self->menus_->set_app_menu(make_default_menu(self->context_.package.name, ""));
    gtk_application_set_menubar(self->app_.get(), self->menus_->app_menu_model());
    // The desktop matches windows to the desktop entry by this class.
    gdk_set_program_class(self->context_.config.bundleIdentifier.c_str());
    if (self->context_.defaultWindowImage) set_default_window_icon(*self->context_.defaultWindowImage);
    // Closing every window must not end the program; only Quit and exit do.
    g_application_hold(G_APPLICATION(self->app_.get()));
}

void ShellApp::on_activate(GApplication*, gpointer data) {
    auto* self = static_cast<ShellApp*>(data);
    if (!self->ready_) {
        self->become_ready();
        return;
    }
    // Started again while running: bring the main window back.
    self->emit_app_event(app_events::kSecondStart, nullptr);
    self->present_main_window();
}

void ShellApp::become_ready() {
    ready_ = true;
    for (const auto& definition : context_.config.windows) {
        if (!definition.create) continue;
        if (auto created = create_window(definition); !created) fail_setup(created.error());
    }
    // Only now: nothing of the tray's bus work may hold up the first page.
    trays_->connect_to_desktop();
    context_.assets->prepare();
    // Out of its slot first, so that nothing can ever call it a second time.
    SetupHook setup = std::exchange(parts_.setup_hook, nullptr);
    if (setup)
        if (auto done = setup(*this); !done) fail_setup(done.error());
    run_event(RunEventKind::Ready);
}

Expected<void> ShellApp::create_window(const config::WindowDefinition& definition) {
    if (windows_.contains(definition.label)) return make_error("a window labelled " + definition.label + " exists");
    std::vector<std::string> scripts = groups_.page_scripts();
    for (auto& script : page_scripts_of(parts_.plugins)) scripts.push_back(std::move(script));
    auto web_view = std::make_unique<ShellWebView>(web_context_.get(), bridge_, scripts, definition.label,
                                                   definition.label);
    web_view->on_new_document([this](const std::string& label) { forget_page(label); });
    auto window = std::make_unique<ShellWindow>(
        app_.get(), definition, context_.config.productName, std::move(web_view),
        [this](ShellWindow& w, WindowEvent& e) { deliver(w, e); },
        [this](ShellWindow& w) {
            menus_->forget_window(w.label());
            forget_page(w.web_view_label());
            event_bus_.forget_window(w.label());
            windows_.erase(w.label());
        });
    window->on_file_drop([this](const FileDrop& drop) {
        for (const auto& plugin : parts_.plugins) plugin->on_file_drop(*this, drop);
    });
    for (const auto& [signal, event] : {std::pair{"show", app_events::kWindowShown}, std::pair{"hide", app_events::kWindowHidden}}) {
        struct Shown {
            ShellApp* app;
            std::string label;
            const char* event;
        };
        g_signal_connect_data(
            window->gtk_window(), signal, G_CALLBACK(+[](GtkWidget*, gpointer data) {
                const auto* shown = static_cast<Shown*>(data);
                shown->app->emit_app_event(shown->event, Json{{"window", shown->label}});
            }),
            new Shown{this, definition.label, event}, +[](gpointer data, GClosure*) { delete static_cast<Shown*>(data); },
            GConnectFlags{});
    }
    windows_.emplace(definition.label, std::move(window));
    return {};
}

std::vector<ShellWindow*> ShellApp::shell_windows() const {
    std::vector<ShellWindow*> all;
    for (const auto& [label, window] : windows_) all.push_back(window.get());
    return all;
}

void ShellApp::emit_app_event(const char* event, const Json& payload) { emit(event, payload); }

void ShellApp::forget_page(const std::string& webview_label) {
    groups_.forget_page(webview_label);
    for (const auto& plugin : parts_.plugins) plugin->forget_page(webview_label);
    forget_page_state(*this, webview_label);
}

void ShellApp::deliver(Window& window, WindowEvent& event) {
    for (const auto& listener : parts_.window_listeners) listener(window, event);
}

void ShellApp::run_event(RunEventKind kind) {
    if (on_run_event_) on_run_event_(*this, kind);
}

Window* ShellApp::window(std::string_view label) {
    const auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ShellApp::window_labels() const {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) labels.push_back(label);
    return labels;
}

TrayIcon* ShellApp::tray_by_id(std::string_view id) { return trays_->find(id); }

void ShellApp::exit(int code) {
    exit_code_ = code;
    emit_app_event(app_events::kExitRequested, Json{{"code", code}});
    if (ready_) run_event(RunEventKind::ExitRequested);
    g_application_quit(G_APPLICATION(app_.get()));
}

void ShellApp::restart() {
    // exec rather than a child: the new program takes this process over, and
    // our bus connection closes with the exec (its socket is close-on-exec),
    // which gives up the application's name on the session bus. A child
    // started beside us would find that name still held, hand its start over
    // to us as a second start and end, while we went on to exit.
    std::vector<std::string> arguments = own_arguments();
    if (arguments.empty()) arguments.push_back(context_.package.name);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "restart failed: %s\n", std::strerror(errno));
}

}  // namespace corvane::shell::gtk
