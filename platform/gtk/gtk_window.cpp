// The GTK 3 back end: each window is a GtkWindow holding a menu bar built from
// the window's menu and a drawing area that is the client area. GTK's signals
// become the window's messages: draw is WM_PAINT, size-allocate is WM_SIZE
// (with the invalidation the class styles ask for), delete-event is WM_CLOSE,
// and a menu item's activate posts WM_COMMAND with its identifier.
#include <string>

#include "platform/core/menu.h"
#include "platform/core/backend.h"
#include "platform/gtk/gtk_backend.h"

struct NativeWindow {
    GtkWidget* window;
    GtkWidget* area;
    cairo_t* cr;  // the drawing area's context while it draws
    // While a draw paints into pixels the screen takes as they are, the
    // window's surface is those pixels, and its own surface waits here.
    bool drawing;
    DrawPixels draw;
    PixelSurface own;
    cairo_surface_t* spare;  // the image a draw paints into, kept for the next
};

namespace {

struct GtkBackend {
    bool started;
    bool available;
};

GtkBackend gGtk = {false, false};

HWND HandleOf(gpointer data) { return static_cast<HWND>(data); }

// The window's own surface back after a draw that painted into pixels the
// screen takes.
void EndDrawing(WindowRecord* window) {
    NativeWindow* native = window->native;
    if (!native->drawing) return;
    window->surface = native->own;
    native->drawing = false;
}

// The menu item a GTK menu item stands for.
struct MenuCommand {
    HWND window;
    UINT id;
};

// '&' marks the mnemonic ("&&" is a plain '&'), and what follows a tab is the
// accelerator's text, which a GTK label does not show.
std::string MnemonicLabel(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        char c = text[i];
        if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            label += '&';
            ++i;
        } else if (c == '&') {
            label += '_';
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

void OnMenuActivate(GtkMenuItem*, gpointer data) {
    const MenuCommand* command = static_cast<const MenuCommand*>(data);
    PostMessageA(command->window, WM_COMMAND, MAKEWPARAM(command->id, 0), 0);
}

void FreeMenuCommand(gpointer data, GClosure*) { delete static_cast<MenuCommand*>(data); }

void AddMenuItems(GtkMenuShell* shell, const PlatformMenu* menu, HWND window) {
    for (const MenuItem& item : menu->items) {
        GtkWidget* widget;
        if (item.flags & MF_SEPARATOR) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.text).c_str());
            if (item.popup != nullptr) {
                GtkWidget* submenu = gtk_menu_new();
                AddMenuItems(GTK_MENU_SHELL(submenu), item.popup, window);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            } else {
                g_signal_connect_data(widget, "activate", G_CALLBACK(OnMenuActivate),
                                      new MenuCommand{window, item.id}, FreeMenuCommand,
                                      GConnectFlags(0));
            }
            if (item.flags & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(widget, FALSE);
        }
        gtk_menu_shell_append(shell, widget);
    }
}

// The whole client area is painted on every draw, as for an exposed window
// (DrawWindow), at the drawing area's allocated size.
gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
    HWND handle = HandleOf(data);
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return FALSE;
    window->native->cr = cr;
    ResizeClient(handle, gtk_widget_get_allocated_width(area),
                 gtk_widget_get_allocated_height(area));
    // The painting goes into pixels the screen takes as they are, where the
    // draw gives them; the window's own surface waits meanwhile.
    window = FindWindowRecord(handle);
    if (window == nullptr) return FALSE;
    NativeWindow* native = window->native;
    native->drawing = BeginDraw(cr, gtk_widget_get_window(area), window->surface.width,
                                window->surface.height, &native->spare, &native->draw);
    if (native->drawing) {
        native->own = window->surface;
        window->surface = native->draw.surface;
    }
    DrawWindow(handle);
    window = FindWindowRecord(handle);
    if (window != nullptr) {
        EndDrawing(window);
        window->native->cr = nullptr;
    }
    return TRUE;
}

void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    // Not while a draw paints into borrowed pixels; the draw that follows
    // the new size takes it.
    WindowRecord* window = FindWindowRecord(HandleOf(data));
    if (window != nullptr && window->native->drawing) return;
    ResizeClient(HandleOf(data), allocation->width, allocation->height);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    SendMessageA(HandleOf(data), WM_CLOSE, 0, 0);
    return TRUE;  // the window procedure decides whether the window goes
}

}  // namespace

bool EnsureGtk() {
    if (!gGtk.started) {
        gGtk.started = true;
        // Without a display GTK cannot start; its own one-line reason goes to
        // standard error, and the program's status says it failed.
        GError* error = nullptr;
        gGtk.available = gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error);
        if (error != nullptr) {
            g_printerr("%s\n", error->message);
            g_error_free(error);
        }
    }
    return gGtk.available;
}

GtkWindow* NativeGtkWindow(HWND handle) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr || window->native == nullptr) return nullptr;
    return GTK_WINDOW(window->native->window);
}

bool BackendCreateWindow(WindowRecord* record, int x, int y) {
    if (!EnsureGtk()) return false;
    gpointer data = record->handle;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), record->title.c_str());
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    int menuHeight = 0;
    if (record->menu != nullptr) {
        GtkWidget* bar = gtk_menu_bar_new();
        AddMenuItems(GTK_MENU_SHELL(bar), record->menu, record->handle);
        gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
        gtk_widget_show_all(bar);
        gtk_widget_get_preferred_height(bar, nullptr, &menuHeight);
    }
    GtkWidget* area = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    // The client area gets the window's size; the menu bar comes on top.
    gtk_window_set_default_size(GTK_WINDOW(window), record->surface.width,
                                record->surface.height + menuHeight);
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) gtk_window_move(GTK_WINDOW(window), x, y);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), data);
    g_signal_connect(area, "size-allocate", G_CALLBACK(OnSizeAllocate), data);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), data);
    record->native = new NativeWindow{window, area, nullptr, false, {}, {}, nullptr};
    return true;
}

void BackendDestroyWindow(WindowRecord* record) {
    EndDrawing(record);  // the surface to be freed is the window's own
    NativeWindow* native = record->native;
    gpointer data = record->handle;
    ReleaseSpareImage(&native->spare);
    g_signal_handlers_disconnect_by_data(native->area, data);
    g_signal_handlers_disconnect_by_data(native->window, data);
    gtk_widget_destroy(native->window);
    delete native;
    record->native = nullptr;
}

void BackendShowWindow(WindowRecord* record, bool visible) {
    if (visible) {
        gtk_widget_show(record->native->window);
    } else {
        gtk_widget_hide(record->native->window);
    }
}

void BackendInvalidate(WindowRecord* record) {
    // Inside a draw the whole area is being painted already.
    if (record->native->cr == nullptr) gtk_widget_queue_draw(record->native->area);
}

bool BackendPaintsFromQueue() { return false; }

bool BackendWaitForEvents() {
    if (!gGtk.available) return false;  // no window was ever made
    gtk_main_iteration();
    return true;
}

void BackendPresent(WindowRecord* record) {
    NativeWindow* native = record->native;
    if (native->cr != nullptr && native->drawing) {
        EndDraw(native->cr, native->draw);
    } else if (native->cr != nullptr) {
        PresentSurface(native->cr, record->surface);
    } else {
        // Painted outside a draw: the screen catches up on the next one.
        gtk_widget_queue_draw(native->area);
    }
}
