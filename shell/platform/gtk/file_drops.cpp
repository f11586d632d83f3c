/*
 * Watches a widget for dropped URI lists. on_data keeps the list from each drag-data-received and
 * tags it with that drag's context. on_drop hands the list to the sink only when the drop's
 * context matches, so data from an earlier or different drag is never reported. local_paths then
 * reduces such a list to absolute local file paths.
 */
#include "shell/platform/gtk/file_drops.hpp"

#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::gtk {

std::vector<std::string> local_paths(const std::vector<std::string>& uris) {
    std::vector<std::string> paths;
    for (const auto& uri : uris) {
        glib::ErrorPtr error;
        // g_filename_from_uri fails on a malformed URI or one that is not a file URI; the error is
        // dropped, and the null path skips that entry.
        const auto path = glib::CharsPtr::adopt(g_filename_from_uri(uri.c_str(), nullptr, error.out()));
        if (path && g_path_is_absolute(path.get())) paths.emplace_back(path.get());
    }
    return paths;
}

FileDropWatch::FileDropWatch(GtkWidget* target, Sink sink) : target_(target), sink_(std::move(sink)) {
    g_signal_connect(target_, "drag-data-received", G_CALLBACK(on_data), this);
    // Before the web view's own handler, which ends the drop.
    g_signal_connect(target_, "drag-drop", G_CALLBACK(on_drop), this);
}

// The watch is the handlers' user data, so they must be disconnected before it goes.
FileDropWatch::~FileDropWatch() { g_signal_handlers_disconnect_by_data(target_, this); }

void FileDropWatch::on_data(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint,
                            gpointer self) {
    auto* watch = static_cast<FileDropWatch*>(self);
    char** uris = gtk_selection_data_get_uris(data);
    if (uris == nullptr) return;
    watch->dragging_ = context;
    watch->uris_.clear();
    for (char** uri = uris; *uri != nullptr; ++uri) watch->uris_.emplace_back(*uri);
    g_strfreev(uris);
}

gboolean FileDropWatch::on_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint, gpointer self) {
    auto* watch = static_cast<FileDropWatch*>(self);
    if (watch->dragging_ == context && !watch->uris_.empty()) {
        const int scale = gtk_widget_get_scale_factor(widget);
        // GTK gives drop positions in logical pixels, and the sink takes physical ones: (100, 40)
        // at scale factor 2 becomes (200, 80).
        watch->sink_(watch->uris_, PhysicalPosition{static_cast<long>(x) * scale, static_cast<long>(y) * scale});
    }
    // Cleared whether or not anything was reported, so the next drag starts with no URIs.
    watch->dragging_ = nullptr;
    watch->uris_.clear();
    return FALSE;
}

}  // namespace corvane::shell::gtk
