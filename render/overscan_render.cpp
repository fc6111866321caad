#include "render/overscan_render.h"

#include <cstddef>
#include <vector>

#include "render/screen_render.h"

int CreateOverscanBitmap(IndexedBitmap* bitmap, const OverscanPicture& picture) {
    return CreateIndexedBitmap(bitmap, CrtcPictureWidth(picture.layout),
                               CrtcPictureHeight(picture.layout), kPictureBitsPerPixel);
}

int RenderOverscan(IndexedBitmap* bitmap, const OverscanPicture& picture, int mode,
                   PaletteRecord palette) {
    const CrtcLayout& layout = picture.layout;
    int32_t height = CrtcPictureHeight(layout);
    if (picture.memory.size() != size_t(kCrtcMemorySize) ||
        !IsPictureBitmapOf(bitmap, CrtcPictureWidth(layout), height))
        return 0;
    PixelTable table;
    BuildPixelTable(mode, table);
    ApplyPalette(bitmap, palette);
    std::vector<uint8_t> line(size_t(2 * layout.wordsPerLine));
    for (int32_t y = 0; y < height; ++y) {
        CrtcLineBytes(layout, picture.memory.data(), y, line.data());
        DrawPictureRow(bitmap, y, line.data(), table);
    }
    return 1;
}

int RenderOverscanAsSaved(IndexedBitmap* bitmap, const OverscanPicture& picture) {
    if (!RenderOverscan(bitmap, picture, OverscanMode(picture), OwnPaletteRecord(picture.palette)))
        return 0;
    if (picture.plusColours) ApplyPlusPalette(bitmap, picture.plus);
    return 1;
}
