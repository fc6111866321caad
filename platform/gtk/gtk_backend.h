// What the GTK back end's files share.
#ifndef QPV_PLATFORM_GTK_GTK_BACKEND_H
#define QPV_PLATFORM_GTK_GTK_BACKEND_H

#include <gtk/gtk.h>
#include <windows.h>

#include "platform/core/pixel_surface.h"

// Starts GTK on first use; false when there is no display.
bool EnsureGtk();

// The GTK window of a window handle, or none.
GtkWindow* NativeGtkWindow(HWND window);

// Hands a painted client area to the screen: copies the surface, unscaled, to
// the drawing area's cairo context at its origin.
void PresentSurface(cairo_t* cr, const PixelSurface& surface);

#endif
