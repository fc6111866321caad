// Plus sprite banks: the hardware sprites of a CPC Plus, as a paint program
// saves them in NAME.SPR. After an optional disk header, a body of &1000 or
// &4000 bytes: 16 or 64 sprites of 16 x 16 pixels, 256 bytes each, row by row,
// one pixel a byte in its low four bits (the pen, 0 being transparent).
//
// Their colours lie in NAME.KIT: a sprite palette of 30 bytes, the words
// 0x0GRB of pens 1 to 15 (pen 0 has no colour). A 32-byte Plus palette there,
// a screen's, gives pens 1 to 15 from its words 1 to 15.
//
// Guarantee: a bank is loaded only when its own bytes (after a disk header,
// the length the header gives) are &1000 or &4000; then it holds that many
// bytes, every pen below 16. Nothing past the bytes given is read.
#ifndef QPV_PICTURE_SPRITE_BANK_H
#define QPV_PICTURE_SPRITE_BANK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/disk_header.h"
#include "picture/plus_palette.h"

// A sprite: 16 x 16 pixels, a byte each.
constexpr int32_t kSpriteSide = 16;
constexpr int32_t kSpriteBytes = kSpriteSide * kSpriteSide;

// The two banks: 16 sprites in &1000 bytes, 64 in &4000.
constexpr int32_t kSmallSpriteBank = 16;
constexpr int32_t kLargeSpriteBank = 64;

// A bank's picture: 8 sprites a row, 128 pixels wide.
constexpr int32_t kSpritesPerRow = 8;
constexpr int32_t kSpriteBankWidth = kSpritesPerRow * kSpriteSide;

// The most bytes of a sprite bank file that can matter: the header and the
// larger body.
constexpr int32_t kSpriteBankReadLimit = kDiskHeaderSize + kLargeSpriteBank * kSpriteBytes;

// The words of a sprite palette, pens 1 to 15.
constexpr int32_t kSpritePaletteSize = 2 * (kPlusPalettePens - 1);

// The most bytes of a sprite palette file that can matter.
constexpr int32_t kSpritePaletteReadLimit = kDiskHeaderSize + kPlusPaletteSize;

struct SpriteBank {
    int32_t sprites;            // 16 or 64
    std::vector<uint8_t> pens;  // kSpriteBytes a sprite, each byte a pen, 0 to 15
};

// The picture's height: 16 lines for each row of 8 sprites.
constexpr int32_t SpriteBankHeight(int32_t sprites) {
    return (sprites + kSpritesPerRow - 1) / kSpritesPerRow * kSpriteSide;
}

// The pen of pixel (x, y) of the bank's picture.
inline uint8_t SpriteBankPen(const SpriteBank& bank, int32_t x, int32_t y) {
    int32_t sprite = y / kSpriteSide * kSpritesPerRow + x / kSpriteSide;
    return bank
        .pens[size_t(sprite * kSpriteBytes + y % kSpriteSide * kSpriteSide + x % kSpriteSide)];
}

// Loads a sprite bank from a file's bytes. Returns false, with `bank` empty,
// when its own bytes are neither &1000 nor &4000; `ownSize`, when given, is
// told how many they are.
bool LoadSpriteBank(const uint8_t* data, int32_t size, SpriteBank* bank,
                    int32_t* ownSize = nullptr);

// Reads pens 1 to 15 of a sprite palette from a file's bytes into `palette`,
// leaving pen 0 as it was. Returns false, leaving `palette` as it was, when
// its own bytes are fewer than 30.
bool LoadSpritePalette(const uint8_t* data, int32_t size, PlusPalette* palette);

#endif
