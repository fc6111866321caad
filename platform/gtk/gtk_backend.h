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

// Where the painting of one draw of a client area goes: pixels that the screen
// takes without another copy of ours.
struct DrawPixels {
    PixelSurface surface;    // what the painting draws into
    cairo_surface_t* image;  // whose pixels those are
    bool inTarget;           // the image is the context's target itself
};

// Starts a draw of a width x height client area on `cr`. When `cr` puts the
// client area one to one onto an image surface in our pixel layout that holds
// all of it in packed rows, the painting goes straight into that target (as
// GTK's image back ends and Wayland give). Otherwise it goes into `*spare`, an
// image surface of the client's size made for `window` (made again when the
// size changes), which X11 takes through shared memory. False when neither
// is to be had; the caller then paints its own surface and copies it over.
bool BeginDraw(cairo_t* cr, GdkWindow* window, int width, int height, cairo_surface_t** spare,
               DrawPixels* draw);

// Ends the draw: what was painted reaches the context's target.
void EndDraw(cairo_t* cr, const DrawPixels& draw);

void ReleaseSpareImage(cairo_surface_t** spare);

// Hands a painted client area to the screen: copies the surface, unscaled, to
// the drawing area's cairo context at its origin.
void PresentSurface(cairo_t* cr, const PixelSurface& surface);

#endif
