// Drawing a window file's rows into a W x H indexed bitmap: each row in the
// screen's own byte layout for the mode, on the 640-wide grid, as a screen line
// is drawn.
//
// Guarantee: a window is drawn only when it fits and the bitmap is its own
// size, W x H at 8 bits per pixel; then every pixel of the bitmap is written
// (the row padding zero), and nothing outside it.
#ifndef QPV_RENDER_WINDOW_RENDER_H
#define QPV_RENDER_WINDOW_RENDER_H

#include "picture/palette_file.h"
#include "picture/window_file.h"
#include "render/indexed_bitmap.h"

// Draws the window into `bitmap`, made by CreateIndexedBitmap at its width and
// height with kPictureBitsPerPixel, in screen mode `mode` (0, 1 or 2; any other
// is 0) and the colours of `palette`. Returns 1 when it was drawn, 0 when the
// window does not fit or the bitmap is not of its size.
int RenderWindow(IndexedBitmap* bitmap, const WindowFile& window, int mode, PaletteRecord palette);

#endif
