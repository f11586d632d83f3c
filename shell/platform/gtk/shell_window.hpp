// A top-level window holding one web view; delivers its events to the
// application's window listeners.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "config/window_definition.hpp"
#include "shell/api/file_drop.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/gtk/file_drops.hpp"
#include "shell/platform/gtk/shell_web_view.hpp"
#include "shell/platform/gtk/web_process_recovery.hpp"
#include "shell/api/native_window.hpp"

namespace corvane::shell::gtk {

class ShellWindow final : public NativeWindow {
public:
    using EventSink = std::function<void(ShellWindow&, WindowEvent&)>;
    using DestroyedSink = std::function<void(ShellWindow&)>;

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
    double scale_factor() const override;
    void toggle_maximize() override;

    // Queries, in shell_window_queries.cpp.
    PhysicalSize inner_size() const override;
    Expected<PhysicalSize> outer_size() const override;
    Expected<PhysicalPosition> inner_position() const override;
    Expected<PhysicalPosition> outer_position() const override;
    bool is_maximized() const override;
    bool is_minimized() const override;
    bool is_fullscreen() const override;
    bool is_focused() const override;
    bool is_always_on_top() const override;
    bool is_decorated() const override;
    bool is_resizable() const override;
    bool is_maximizable() const override;
    bool is_minimizable() const override;
    bool is_closable() const override;
    bool is_enabled() const override;
    Theme theme() const override;
    std::vector<Monitor> monitors() const override;
    std::optional<Monitor> current_monitor() const override;
    std::optional<Monitor> primary_monitor() const override;
    PhysicalPosition cursor_position() const override;
    const std::string& web_view_label() const override { return web_view_->label(); }
    PhysicalPosition web_view_position() const override;
    PhysicalSize web_view_size() const override;
    void deliver_event(std::int64_t handler, const std::string& event_json) override {
        web_view_->deliver_event(handler, event_json);
    }

    // Shows the window and gives it the focus.
    void present();
    // The window's menu bar above the web view, which the window then owns;
    // null takes it away. Its shortcuts go in accelerators().
    void set_menu_bar(GtkWidget* bar);
    GtkWidget* menu_bar() const { return menu_bar_; }
    GtkAccelGroup* accelerators() const { return accelerators_.get(); }
    GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
    WebKitWebView* web_view() const { return web_view_->view(); }
    // Where dropped local files and folders go, when the window takes drops.
    void on_file_drop(std::function<void(const FileDrop&)> sink) { file_drop_ = std::move(sink); }
    // The drop entry point: a URI list dropped at a point of the web view.
    void receive_drop(const std::vector<std::string>& uris, PhysicalPosition where);

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static void on_scale(GObject*, GParamSpec*, gpointer self);
    void emit(WindowEventKind kind);
    int scale() const { return gtk_widget_get_scale_factor(window_.get()); }
    // The toplevel's GDK window; none before the window is first shown.
    GdkWindow* gdk_window() const { return gtk_widget_get_window(window_.get()); }
    bool has_state(GdkWindowState flag) const;

    std::string label_;
    std::unique_ptr<ShellWebView> web_view_;
    WebProcessRecovery recovery_;
    glib::GObjectPtr<GtkWidget> window_;
    GtkWidget* layout_;  // owned by the window
    GtkWidget* menu_bar_ = nullptr;  // owned by the layout
    glib::GObjectPtr<GtkAccelGroup> accelerators_;
    EventSink events_;
    DestroyedSink destroyed_;
    GdkRectangle last_geometry_{};
    std::function<void(const FileDrop&)> file_drop_;
    std::unique_ptr<FileDropWatch> drops_;  // none when the window takes no drops
};

}  // namespace corvane::shell::gtk
