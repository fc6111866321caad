#include "picture/sprite_bank.h"

bool LoadSpriteBank(const uint8_t* data, int32_t size, SpriteBank* bank, int32_t* ownSize) {
    FileBody body = DeclaredBody(data, size);
    if (ownSize != nullptr) *ownSize = body.size;
    bank->pens.clear();
    bank->sprites = 0;
    if (body.size != kSmallSpriteBank * kSpriteBytes &&
        body.size != kLargeSpriteBank * kSpriteBytes)
        return false;
    bank->sprites = body.size / kSpriteBytes;
    bank->pens.resize(size_t(body.size));
    for (int32_t i = 0; i < body.size; ++i) bank->pens[size_t(i)] = body.bytes[i] & 0x0F;
    return true;
}

bool LoadSpritePalette(const uint8_t* data, int32_t size, PlusPalette* palette) {
    FileBody body = DeclaredBody(data, size);
    if (body.size < kSpritePaletteSize) return false;
    // A screen's palette starts with pen 0.
    const uint8_t* words = body.bytes + (body.size >= kPlusPaletteSize ? 2 : 0);
    LoadPlusWords(words, 1, kPlusPalettePens - 1, palette);
    return true;
}
