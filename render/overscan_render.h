// Drawing an overscan picture into an indexed bitmap of its own size, R1 x 16
// by R6 x 8 on the 640-wide grid (768 x 272 for a pair): each line the bytes
// the display walk shows, drawn as a screen line is.
//
// Guarantee: a picture is drawn only when the bitmap is its size at 8 bits a
// pixel; then every pixel of the bitmap is written, and nothing outside it.
#ifndef QPV_RENDER_OVERSCAN_RENDER_H
#define QPV_RENDER_OVERSCAN_RENDER_H

#include "picture/overscan_file.h"
#include "render/indexed_bitmap.h"

// Creates `bitmap` at the picture's size. Returns CreateIndexedBitmap's result.
int CreateOverscanBitmap(IndexedBitmap* bitmap, const OverscanPicture& picture);

// Draws the picture in screen mode `mode` (0, 1 or 2; any other is 0) with
// the colours of `palette`. Returns 1 when it was drawn, 0 when the bitmap is
// not of its size.
int RenderOverscan(IndexedBitmap* bitmap, const OverscanPicture& picture, int mode,
                   PaletteRecord palette);

// Draws the picture in its own mode and colours: its Plus palette's, or its
// hardware inks'.
int RenderOverscanAsSaved(IndexedBitmap* bitmap, const OverscanPicture& picture);

#endif
