#include "render/window_render.h"

#include "render/screen_render.h"

int RenderWindow(IndexedBitmap* bitmap, const WindowFile& window, int mode, PaletteRecord palette) {
    if (!window.fits || !IsPictureBitmapOf(bitmap, window.width, window.height)) return 0;
    PixelTable table;
    BuildPixelTable(mode, table);
    ApplyPalette(bitmap, palette);
    for (int32_t y = 0; y < window.height; ++y)
        DrawPictureRow(bitmap, y, WindowRow(window, y), table);
    return 1;
}
