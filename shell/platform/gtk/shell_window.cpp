/*
 * Builds a GTK application window around one ShellWebView from a window definition, then loads its
 * page. The web view is packed at the end of a vertical box, so a menu bar passed later to
 * set_menu_bar sits above it. GTK window signals become WindowEvent kinds passed to the events_
 * sink. Destruction also calls destroyed_, which may delete the window. File drops are forwarded
 * only when the definition enables them and a file_drop_ sink has been set.
 */
#include "shell/platform/gtk/shell_window.hpp"

#include <cmath>
#include <utility>

#include "shell/bridge/local_scheme.hpp"

namespace corvane::shell::gtk {
namespace {

// Rounds to the nearest integer, with halves going away from zero (799.5 becomes 800); no scale
// factor is applied.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

}  // namespace

// recovery_ is initialised from web_view_->view(), so web_view_ must stay declared before
// recovery_. window_ holds its own reference, which keeps the object valid in the destructor even
// after GTK has destroyed the widget.
ShellWindow::ShellWindow(GtkApplication* app, const config::WindowDefinition& definition,
                         const std::string& default_title, std::unique_ptr<ShellWebView> web_view, EventSink events,
                         DestroyedSink destroyed)
    : label_(definition.label),
      web_view_(std::move(web_view)),
      recovery_(web_view_->view(), label_),
      window_(glib::add_ref(gtk_application_window_new(app))),
      layout_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)),
      accelerators_(glib::GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new())),
      events_(std::move(events)),
      destroyed_(std::move(destroyed)) {
    GtkWindow* window = gtk_window();
    // An unset title falls back to the application-wide default_title.
    gtk_window_set_title(window, definition.title.value_or(default_title).c_str());
    gtk_window_set_default_size(window, pixels(definition.width), pixels(definition.height));
    gtk_window_set_resizable(window, definition.resizable);
    gtk_window_set_decorated(window, definition.decorations);
    gtk_window_set_deletable(window, definition.closable);
    // The least size goes on the web view, so that it bounds the page's area
    // and not the frame around it.
    if (definition.minWidth || definition.minHeight)
        gtk_widget_set_size_request(web_view_->widget(), definition.minWidth ? pixels(*definition.minWidth) : -1,
                                    definition.minHeight ? pixels(*definition.minHeight) : -1);
    // G_MAXINT leaves an unset dimension unbounded: with only maxWidth 800, the hints are 800 by
    // G_MAXINT.
    if (definition.maxWidth || definition.maxHeight) {
        GdkGeometry hints{};
        hints.max_width = definition.maxWidth ? pixels(*definition.maxWidth) : G_MAXINT;
        hints.max_height = definition.maxHeight ? pixels(*definition.maxHeight) : G_MAXINT;
        gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
    }
    // Centering wins over x/y. A position is applied only when both x and y are set; otherwise GTK
    // places the window.
    if (definition.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    else if (definition.x && definition.y) gtk_window_move(window, pixels(*definition.x), pixels(*definition.y));
    // The application menu stays with the application (Ctrl+Q, desktops that
    // show menus themselves); inside the window it would take its height
    // from the page.
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    // A menu bar the page sets goes above the web view, which keeps the rest.
    gtk_box_pack_end(GTK_BOX(layout_), web_view_->widget(), TRUE, TRUE, 0);
    // From here the window owns layout_, and layout_ owns the web view and any menu bar.
    gtk_container_add(GTK_CONTAINER(window), layout_);
    gtk_window_add_accel_group(window, accelerators_.get());
    if (definition.dragDropEnabled)
        drops_ = std::make_unique<FileDropWatch>(
            web_view_->widget(), [this](const std::vector<std::string>& uris, PhysicalPosition where) {
                receive_drop(uris, where);
            });

    // Every handler gets this as its data, and the destructor disconnects them by that same
    // pointer.
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale), this);

    // The external href is used only when the kind is External and an address is present; anything
    // else loads the local address for app_path.
    const std::string address = definition.url.kind == config::WindowUrl::Kind::External && definition.url.external
                                    ? definition.url.external->href()
                                    : local_address(definition.url.app_path);
    webkit_web_view_load_uri(web_view_->view(), address.c_str());

    // Maximizing happens before showing. With visible false, the window stays hidden until show()
    // or present().
    if (definition.maximized) gtk_window_maximize(window);
    if (definition.visible) {
        gtk_widget_show_all(window_.get());
        // Focus is taken only if the window was actually shown.
        if (definition.focus) gtk_window_present(window);
    }
}

// Nothing happens without a watch or a sink. If none of the URIs yields a local path, no FileDrop
// is sent.
void ShellWindow::receive_drop(const std::vector<std::string>& uris, PhysicalPosition where) {
    if (!drops_ || !file_drop_) return;
    FileDrop drop{label_, web_view_->label(), local_paths(uris), where};
    if (!drop.paths.empty()) file_drop_(drop);
}

// drops_ goes first, because its callback captures this.
ShellWindow::~ShellWindow() {
    drops_.reset();
    // Disconnecting before gtk_widget_destroy means on_destroy does not run for this teardown, so
    // destroyed_ is never called from inside the destructor.
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    // Still standing when the application goes first: take it down with us.
    if (!gtk_widget_in_destruction(window_.get())) gtk_widget_destroy(window_.get());
}

// Both show and hide always report success.
Expected<void> ShellWindow::show() {
    gtk_widget_show_all(window_.get());
    return {};
}

Expected<void> ShellWindow::hide() {
    gtk_widget_hide(window_.get());
    return {};
}

// The previous bar is destroyed before the new one is stored. pack_start places the bar above the
// web view, which was packed with pack_end.
void ShellWindow::set_menu_bar(GtkWidget* bar) {
    if (menu_bar_) gtk_widget_destroy(menu_bar_);
    menu_bar_ = bar;
    if (!bar) return;
    gtk_box_pack_start(GTK_BOX(layout_), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
}

void ShellWindow::present() {
    gtk_widget_show_all(window_.get());
    gtk_window_present(gtk_window());
}

bool ShellWindow::is_visible() const { return gtk_widget_get_visible(window_.get()); }

std::string ShellWindow::title() const {
    const char* title = gtk_window_get_title(gtk_window());
    // A window without a title gives an empty string, not null.
    return title ? title : "";
}

// GTK's integer scale factor, returned as a double.
double ShellWindow::scale_factor() const { return gtk_widget_get_scale_factor(window_.get()); }

void ShellWindow::toggle_maximize() {
    if (is_maximized()) gtk_window_unmaximize(gtk_window());
    else gtk_window_maximize(gtk_window());
}

// The event is local, so any change a listener makes to it is discarded here; only on_delete reads
// one back.
void ShellWindow::emit(WindowEventKind kind) {
    WindowEvent event(kind);
    events_(*this, event);
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<ShellWindow*>(data);
    WindowEvent event(WindowEventKind::CloseRequested);
    // Listeners may cancel the close through the event before GTK acts on it.
    self->events_(*self, event);
    // TRUE keeps the window; FALSE lets GTK destroy it.
    return event.close_cancelled() ? TRUE : FALSE;
}

// Destroyed is emitted first, and destroyed_ is called last because it may delete self; nothing
// may touch self afterwards.
void ShellWindow::on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<ShellWindow*>(data);
    self->emit(WindowEventKind::Destroyed);
    self->destroyed_(*self);  // may delete self
}

// Each change is compared against the last geometry, which starts as all zero. A first event at
// 100,50 sized 800x600 therefore emits both Moved and Resized.
gboolean ShellWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<ShellWindow*>(data);
    const GdkRectangle now{event->x, event->y, event->width, event->height};
    const GdkRectangle before = std::exchange(self->last_geometry_, now);
    if (now.x != before.x || now.y != before.y) self->emit(WindowEventKind::Moved);
    if (now.width != before.width || now.height != before.height) self->emit(WindowEventKind::Resized);
    // Returning FALSE lets other handlers still see the configure event.
    return FALSE;
}

gboolean ShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<ShellWindow*>(data)->emit(WindowEventKind::Focused);
    return FALSE;
}

gboolean ShellWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<ShellWindow*>(data)->emit(WindowEventKind::Unfocused);
    return FALSE;
}

void ShellWindow::on_scale(GObject*, GParamSpec*, gpointer data) {
    static_cast<ShellWindow*>(data)->emit(WindowEventKind::ScaleChanged);
}

}  // namespace corvane::shell::gtk
