// The plainest GTK 3 program of the viewer's shape, beside which the start-up
// benchmark measures the viewer: one window with a menu bar (File and View,
// as the viewer's) over a drawing area painted black. File > Open... shows
// GTK's file chooser in the current folder, as the viewer's does; once a file
// is chosen the area is painted white, standing in for the picture.
#include <gtk/gtk.h>

namespace {

bool gChosen = false;

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer) {
    double level = gChosen ? 1 : 0;
    cairo_set_source_rgb(cr, level, level, level);
    cairo_paint(cr);
    return TRUE;
}

void OnOpen(GtkMenuItem*, gpointer area) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        "Open", GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(area))), GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gchar* folder = g_get_current_dir();
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
    g_free(folder);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) gChosen = true;
    gtk_widget_destroy(dialog);
    gtk_widget_queue_draw(GTK_WIDGET(area));
}

GtkWidget* Menu(GtkWidget* bar, const char* title, const char* const* items) {
    GtkWidget* menu = gtk_menu_new();
    for (; *items != nullptr; ++items) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label(*items));
    }
    GtkWidget* item = gtk_menu_item_new_with_label(title);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return menu;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal GTK window");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkWidget* bar = gtk_menu_bar_new();
    static const char* const kFile[] = {"Open...", "Exit", nullptr};
    static const char* const kView[] = {"Mode", nullptr};
    GtkWidget* file = Menu(bar, "File", kFile);
    Menu(bar, "View", kView);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    GList* items = gtk_container_get_children(GTK_CONTAINER(file));
    g_signal_connect(items->data, "activate", G_CALLBACK(OnOpen), area);
    g_list_free(items);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_set_default_size(GTK_WINDOW(window), 960, 624);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
