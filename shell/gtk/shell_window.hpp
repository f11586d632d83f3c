// A top-level window holding one web view; delivers its events to the
// application's window listeners.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "config/window_definition.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/shell_web_view.hpp"
#include "shell/native_window.hpp"

namespace corvane::shell::gtk {

// Reports the GTK window's state through NativeWindow and turns GTK signals into WindowEvents for
// the events sink.
class ShellWindow final : public NativeWindow {
public:
    using EventSink = std::function<void(ShellWindow&, WindowEvent&)>;
    using DestroyedSink = std::function<void(ShellWindow&)>;

    // Takes ownership of the web view. events receives each WindowEvent, and destroyed is called
    // when the GTK window is destroyed.
    ShellWindow(GtkApplication* app, const config::WindowDefinition& definition, const std::string& default_title,
                std::unique_ptr<ShellWebView> web_view, EventSink events, DestroyedSink destroyed);
    ~ShellWindow() override;
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    const std::string& label() const override { return label_; }
    Expected<void> show() override;
    Expected<void> hide() override;
    bool is_visible() const override;
    std::string title() const override;
    bool is_maximized() const override;
    PhysicalSize inner_size() const override;
    double scale_factor() const override;
    void toggle_maximize() override;

    // Shows the window and gives it the focus.
    void present();
    // A checked GTK cast of the owned widget; the widget stays owned by window_.
    GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
    WebKitWebView* web_view() const { return web_view_->view(); }

private:
    // GTK signal handlers get the window as the `self` user-data pointer.
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static void on_scale(GObject*, GParamSpec*, gpointer self);
    void emit(WindowEventKind kind);

    std::string label_;
    // Declared before window_, so it is destroyed after window_ drops its widget reference.
    std::unique_ptr<ShellWebView> web_view_;
    GObjectPtr<GtkWidget> window_;
    EventSink events_;
    DestroyedSink destroyed_;
    // Starts all zero until a configure event records the window's geometry.
    GdkRectangle last_geometry_{};
};

}  // namespace corvane::shell::gtk
