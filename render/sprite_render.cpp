#include "render/sprite_render.h"

#include <cstddef>
#include <cstring>

#include "render/screen_render.h"

int CreateSpriteBitmap(IndexedBitmap* bitmap, const SpriteBank& bank) {
    return CreateIndexedBitmap(bitmap, kSpriteBankWidth, SpriteBankHeight(bank.sprites),
                               kPictureBitsPerPixel);
}

PlusPalette BuiltInSpriteColours() {
    int numbers[kPaletteGroups];
    PaletteColourNumbers(BuiltInPaletteRecord(), numbers);
    PlusPalette palette{};
    for (int32_t pen = 1; pen < kPlusPalettePens; ++pen) {
        const HardwareColour& colour = HardwareColourTable[numbers[pen] & 0x1F];
        palette.pens[pen] = PlusColour{colour.red, colour.green, colour.blue};
    }
    return palette;
}

int RenderSpriteBank(IndexedBitmap* bitmap, const SpriteBank& bank, const PlusPalette& palette) {
    int32_t height = SpriteBankHeight(bank.sprites);
    if (bank.pens.size() != size_t(bank.sprites * kSpriteBytes) ||
        !IsPictureBitmapOf(bitmap, kSpriteBankWidth, height))
        return 0;
    PlusPalette pens = palette;
    pens.pens[0] = PlusColour{0, 0, 0};
    ApplyPlusPalette(bitmap, pens);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = BitmapRow(bitmap, unsigned(y));
        for (int32_t x = 0; x < kSpriteBankWidth; ++x) row[x] = SpriteBankPen(bank, x, y);
    }
    return 1;
}
