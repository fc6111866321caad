// Arbitrary bytes as a Plus sprite bank and as a sprite palette. A bank is
// loaded exactly when its own bytes are &1000 or &4000, and draws into a
// bitmap 128 wide and 16 lines a row of 8 sprites with pens below 16 and
// slot 0 black; a sprite palette is read exactly when its own bytes are 30 or
// more, every level 17 times four bits, pen 0 left as it was.
#include <cstdint>
#include <cstdlib>

#include "picture/sprite_bank.h"
#include "render/sprite_render.h"

namespace {

void CheckBank(const uint8_t* data, int32_t size, const PlusPalette& palette) {
    SpriteBank bank;
    int32_t own = DeclaredBody(data, size).size;
    bool loaded = LoadSpriteBank(data, size, &bank);
    if (loaded != (own == 0x1000 || own == 0x4000)) std::abort();
    if (!loaded) return;
    IndexedBitmap bitmap;
    if (CreateSpriteBitmap(&bitmap, bank)) {
        if (BitmapWidth(&bitmap) != 128 || BitmapHeight(&bitmap) != bank.sprites * 2 ||
            !RenderSpriteBank(&bitmap, bank, palette))
            std::abort();
        const RGBQUAD& zero = BitmapColours(&bitmap)[0];
        if (zero.rgbRed != 0 || zero.rgbGreen != 0 || zero.rgbBlue != 0) std::abort();
        for (int32_t y = 0; y < BitmapHeight(&bitmap); ++y)
            for (int32_t x = 0; x < 128; ++x)
                if (BitmapRow(&bitmap, unsigned(y))[x] >= 16) std::abort();
    }
    ReleaseIndexedBitmap(&bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(kSpriteBankReadLimit) * 2) return 0;
    int32_t file = int32_t(size);
    PlusPalette palette = BuiltInSpriteColours();
    palette.pens[0] = PlusColour{1, 2, 3};
    bool read = LoadSpritePalette(data, file, &palette);
    if (read != (DeclaredBody(data, file).size >= kSpritePaletteSize)) std::abort();
    if (palette.pens[0].red != 1 || palette.pens[0].green != 2 || palette.pens[0].blue != 3)
        std::abort();
    if (read)
        for (const PlusColour& colour : palette.pens)
            if (&colour != &palette.pens[0] &&
                (colour.red % 17 != 0 || colour.green % 17 != 0 || colour.blue % 17 != 0))
                std::abort();
    CheckBank(data, file, palette);
    return 0;
}
