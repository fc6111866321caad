// Handing painted pixels to the screen.
#include <cmath>

#include "platform/gtk/gtk_backend.h"

namespace {

// The pixels of `image` from row `top` as a surface of width x height, when
// it is an RGB24 image surface (our pixel layout) exactly `width` pixels wide
// with packed rows and holds those rows.
bool ImagePixels(cairo_surface_t* image, int top, int width, int height, PixelSurface* pixels) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24) return false;
    int stride = cairo_image_surface_get_stride(image);
    if (cairo_image_surface_get_width(image) != width || stride != width * 4) return false;
    if (top < 0 || top + height > cairo_image_surface_get_height(image)) return false;
    cairo_surface_flush(image);  // cairo may be holding drawing back
    unsigned char* data = cairo_image_surface_get_data(image);
    if (data == nullptr) return false;
    *pixels =
        PixelSurface{reinterpret_cast<uint32_t*>(data + ptrdiff_t(top) * stride), width, height};
    return true;
}

// The target pixel that `cr` puts the client area's origin on, when it puts
// each client pixel on exactly one target pixel: no scaling, no rotation, a
// whole-pixel offset.
bool OneToOne(cairo_t* cr, int* x, int* y) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    double scaleX, scaleY, offsetX, offsetY;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    double originX = matrix.x0 + offsetX, originY = matrix.y0 + offsetY;
    if (originX != std::floor(originX) || originY != std::floor(originY)) return false;
    if (std::fabs(originX) > kMaxSurfaceSide || std::fabs(originY) > kMaxSurfaceSide) return false;
    *x = int(originX);
    *y = int(originY);
    return true;
}

// `*spare`, made again when it is not width x height: an image surface for
// `window`'s screen (on X11 one the display takes through shared memory), or
// a plain one without a window.
cairo_surface_t* SpareImage(GdkWindow* window, int width, int height, cairo_surface_t** spare) {
    if (*spare != nullptr && cairo_image_surface_get_width(*spare) == width &&
        cairo_image_surface_get_height(*spare) == height) {
        return *spare;
    }
    ReleaseSpareImage(spare);
    *spare = window != nullptr ? gdk_window_create_similar_image_surface(window, CAIRO_FORMAT_RGB24,
                                                                         width, height, 1)
                               : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(*spare) != CAIRO_STATUS_SUCCESS) ReleaseSpareImage(spare);
    return *spare;
}

// Paints `image` onto `cr` at the origin, unscaled.
void PaintImage(cairo_t* cr, cairo_surface_t* image) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image, 0, 0);
    // On a screen with more than one device pixel per pixel, each pixel
    // becomes a sharp block, not a blur.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

bool BeginDraw(cairo_t* cr, GdkWindow* window, int width, int height, cairo_surface_t** spare,
               DrawPixels* draw) {
    if (width <= 0 || height <= 0) return false;
    int x, y;
    cairo_surface_t* target = cairo_get_target(cr);
    if (OneToOne(cr, &x, &y) && x == 0 && ImagePixels(target, y, width, height, &draw->surface)) {
        draw->image = target;
        draw->inTarget = true;
        return true;
    }
    cairo_surface_t* image = SpareImage(window, width, height, spare);
    if (image == nullptr || !ImagePixels(image, 0, width, height, &draw->surface)) return false;
    draw->image = image;
    draw->inTarget = false;
    return true;
}

void EndDraw(cairo_t* cr, const DrawPixels& draw) {
    if (draw.inTarget) {
        int x, y;
        OneToOne(cr, &x, &y);
        cairo_surface_mark_dirty_rectangle(draw.image, x, y, draw.surface.width,
                                           draw.surface.height);
    } else {
        cairo_surface_mark_dirty(draw.image);
        PaintImage(cr, draw.image);
    }
}

void ReleaseSpareImage(cairo_surface_t** spare) {
    if (*spare != nullptr) cairo_surface_destroy(*spare);
    *spare = nullptr;
}

void PresentSurface(cairo_t* cr, const PixelSurface& surface) {
    if (surface.pixels == nullptr) return;
    // The surface's pixels are already laid out as CAIRO_FORMAT_RGB24 with
    // packed rows, so cairo reads them in place.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surface.pixels), CAIRO_FORMAT_RGB24, surface.width,
        surface.height, surface.width * 4);
    PaintImage(cr, image);
    cairo_surface_destroy(image);
}
