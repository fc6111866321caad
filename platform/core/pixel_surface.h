// A window's client area as 32-bit pixels, 0x00RRGGBB in native byte order
// (the layout of cairo's CAIRO_FORMAT_RGB24), rows top first and packed, and
// the drawing the graphics calls do into it.
#ifndef QPV_PLATFORM_CORE_PIXEL_SURFACE_H
#define QPV_PLATFORM_CORE_PIXEL_SURFACE_H

#include <windows.h>

#include <cstdint>

struct PixelSurface {
    uint32_t* pixels;  // width x height, none when either is 0
    int32_t width;
    int32_t height;
};

// The largest width or height a surface takes (cairo's own limit).
constexpr int32_t kMaxSurfaceSide = 32767;

// Resizes to width x height, keeping the pixels that both sizes share and
// setting the newly exposed ones to `fill`. Returns 0, leaving the surface as
// it was, when a side is negative or too large or memory runs out.
int ResizePixelSurface(PixelSurface* surface, int32_t width, int32_t height, uint32_t fill);

void ReleasePixelSurface(PixelSurface* surface);

// 0x00BBGGRR to 0x00RRGGBB.
uint32_t ColourToPixel(COLORREF colour);

// Fills `rect` (right and bottom excluded) as far as it lies inside `clip`
// and on the surface.
void FillSurfaceRect(PixelSurface* surface, const RECT& clip, const RECT& rect, uint32_t pixel);

// StretchDIBits with SRCCOPY and DIB_RGB_COLORS into the surface: the source
// rectangle of the device-independent bitmap `bits`/`info` stretched over the
// destination rectangle, nearest neighbour, clipped to `clip`, the surface and
// the bitmap. Returns the number of scan lines (srcHeight), or 0 for what it
// does not draw.
int StretchDibToSurface(PixelSurface* surface, const RECT& clip, int xDest, int yDest,
                        int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, const void* bits, const BITMAPINFO* info);

#endif
