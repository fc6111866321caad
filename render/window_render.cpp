#include "render/window_render.h"

#include <cstring>

#include "render/screen_render.h"

namespace {

// Whether `bitmap` is 8 bits a pixel, `width` pixels wide and `height` tall.
bool HasShape(const IndexedBitmap* bitmap, int32_t width, int32_t height) {
    return bitmap->info->bmiHeader.biBitCount == kPictureBitsPerPixel &&
           BitmapWidth(bitmap) == width && BitmapHeight(bitmap) == height;
}

}  // namespace

int RenderWindow(IndexedBitmap* bitmap, const WindowFile& window, int mode, PaletteRecord palette) {
    if (!window.fits || bitmap->info == nullptr || bitmap->bits == nullptr) return 0;
    if (!HasShape(bitmap, window.width, window.height)) return 0;
    PixelTable table;
    BuildPixelTable(mode, table);
    ApplyPalette(bitmap, palette);
    for (int32_t y = 0; y < window.height; ++y) {
        uint8_t* row = BitmapRow(bitmap, unsigned(y));
        DrawBytePens(WindowRow(window, y), window.width, table, row);
        // The stored row runs on to a multiple of 4 bytes.
        std::memset(row + window.width, 0, size_t(bitmap->stride - window.width));
    }
    return 1;
}
