// The Open dialog as a modal GTK file chooser.
#include <cctype>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/gtk/gtk_backend.h"

namespace {

// The platform's patterns match names whatever their case, and "*.*" matches
// every name, with a dot or not; GTK's match case and dots literally.
std::string ChooserPattern(const std::string& pattern) {
    if (pattern == "*.*") return "*";
    std::string result;
    for (char c : pattern) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            result += '[';
            result += char(std::tolower(u));
            result += char(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

bool BackendAskOpenPath(const OpenRequest& request, std::string* path, size_t* chosenFilter) {
    if (!EnsureGtk()) return false;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        request.title.c_str(), NativeGtkWindow(request.owner), GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    std::vector<GtkFileFilter*> filters;
    for (const FileFilter& entry : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.name.c_str());
        for (const std::string& pattern : entry.patterns) {
            gtk_file_filter_add_pattern(filter, ChooserPattern(pattern).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser owns it
        filters.push_back(filter);
    }
    if (!filters.empty()) gtk_file_chooser_set_filter(chooser, filters[request.selectedFilter]);
    // Without a folder the chooser would start in its list of recently used
    // files, which nothing here adds to.
    if (!request.startFolder.empty()) {
        gtk_file_chooser_set_current_folder(chooser, request.startFolder.c_str());
    }
    if (!request.initialFile.empty() && request.initialFile[0] == '/') {
        gtk_file_chooser_set_filename(chooser, request.initialFile.c_str());
    }

    bool chosen = false;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            *path = name;
            g_free(name);
            chosen = !path->empty();
        }
        GtkFileFilter* selected = gtk_file_chooser_get_filter(chooser);
        for (size_t i = 0; i < filters.size(); ++i) {
            if (filters[i] == selected) *chosenFilter = i;
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}
