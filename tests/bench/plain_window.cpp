// The start-up baseline: a plain GTK window and nothing else, which prints one
// line once the window is mapped and then waits to be terminated.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer) {
    std::fputs("plain window mapped\n", stdout);
    std::fflush(stdout);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
