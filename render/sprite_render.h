// Drawing a Plus sprite bank into an indexed bitmap of 128 pixels by 16 lines
// for each row of 8 sprites, one pixel for each sprite pixel (square pixels),
// slot 0 black: pen 0 is transparent, which a picture with transparency
// says of slot 0 and an RGB one draws black.
//
// Guarantee: a bank is drawn only when the bitmap is its size at 8 bits a
// pixel; then every pixel of the bitmap is written, and nothing outside it.
#ifndef QPV_RENDER_SPRITE_RENDER_H
#define QPV_RENDER_SPRITE_RENDER_H

#include "picture/plus_palette.h"
#include "picture/sprite_bank.h"
#include "render/indexed_bitmap.h"

// Creates `bitmap` at the bank's size. Returns CreateIndexedBitmap's result.
int CreateSpriteBitmap(IndexedBitmap* bitmap, const SpriteBank& bank);

// The colours of pens 1 to 15 without a sprite palette: the built-in
// palette's.
PlusPalette BuiltInSpriteColours();

// Draws the bank with pens 1 to 15 in the colours of `palette`. Returns 1
// when it was drawn, 0 when the bitmap is not of its size.
int RenderSpriteBank(IndexedBitmap* bitmap, const SpriteBank& bank, const PlusPalette& palette);

#endif
