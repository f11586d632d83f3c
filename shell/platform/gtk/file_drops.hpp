// Files and folders dropped onto a web view: the drop's URI list is taken
// from the drag data the web view receives, and the local paths in it are
// reported when the drop lands. The web view goes on handling the drop as
// it does (the page sees its own drop events).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/api/geometry.hpp"

namespace corvane::shell::gtk {

// The local paths of a URI list, in order; other addresses are left out.
std::vector<std::string> local_paths(const std::vector<std::string>& uris);

class FileDropWatch {
public:
    using Sink = std::function<void(const std::vector<std::string>& uris, PhysicalPosition where)>;
    FileDropWatch(GtkWidget* target, Sink sink);
    ~FileDropWatch();
    FileDropWatch(const FileDropWatch&) = delete;
    FileDropWatch& operator=(const FileDropWatch&) = delete;

private:
    static void on_data(GtkWidget*, GdkDragContext* context, int x, int y, GtkSelectionData* data, guint info,
                        guint time, gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext* context, int x, int y, guint time, gpointer self);

    GtkWidget* target_;
    Sink sink_;
    // The URI list of the drag in progress; the web view asks for the data
    // while the pointer moves, before the drop itself.
    GdkDragContext* dragging_ = nullptr;
    std::vector<std::string> uris_;
};

}  // namespace corvane::shell::gtk
