// Handing painted pixels to the screen.
#include "platform/gtk/gtk_backend.h"

void PresentSurface(cairo_t* cr, const PixelSurface& surface) {
    if (surface.pixels == nullptr) return;
    // The surface's pixels are already laid out as CAIRO_FORMAT_RGB24 with
    // packed rows, so cairo reads them in place.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surface.pixels), CAIRO_FORMAT_RGB24, surface.width,
        surface.height, surface.width * 4);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    // On a screen with more than one device pixel per pixel, each pixel
    // becomes a sharp block, not a blur.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}
