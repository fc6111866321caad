// Drawing the computer's video memory into the 640 x 200 indexed bitmap, in one
// of its three screen modes and with the colours of a palette record.
#ifndef QPV_RENDER_SCREEN_RENDER_H
#define QPV_RENDER_SCREEN_RENDER_H

#include <cstdint>

#include "picture/palette_file.h"
#include "picture/plus_palette.h"
#include "render/indexed_bitmap.h"

// The 32 hardware colours, indexed by the low 5 bits of a colour number.
struct HardwareColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
extern const HardwareColour HardwareColourTable[32];

// For every screen byte, the pens of the eight output pixels it becomes, left
// to right.
typedef uint8_t PixelTable[256][8];

// Screen lines: 200 of 80 bytes, the eight lines of a character row 2,048
// bytes apart.
constexpr int32_t kScreenLines = 200;
constexpr int32_t kScreenLineBytes = 80;

// Where screen line `y` (0 = top) starts in the video memory.
constexpr int32_t LineOffset(int32_t y) { return (y % 8) * 2048 + (y / 8) * kScreenLineBytes; }

// The 17 hardware colour numbers of a record, each byte taken as a signed 8-bit
// value and widened (0xFF is -1). The sign carries no meaning: only the low
// five bits choose a colour (ApplyPalette), so it never changes what is drawn.
// Numbers beyond the end of a short record are the built-in palette's.
void PaletteColourNumbers(PaletteRecord palette, int numbers[kPaletteGroups]);

// Sets colour slots 0 to 16 of the bitmap from the record's colour numbers.
void ApplyPalette(IndexedBitmap* bitmap, PaletteRecord palette);

// Sets colour slots 0 to 15 of the bitmap, the pens', from a Plus palette.
void ApplyPlusPalette(IndexedBitmap* bitmap, const PlusPalette& palette);

// Fills the table for screen mode 0, 1 or 2 (any other mode is drawn as 0).
void BuildPixelTable(int mode, PixelTable table);

// Draws `pixels` pixels of the 640-wide grid from the bytes at `bytes` (the
// ceil(pixels / 8) of them that hold those pixels) into `row`, each byte as the
// table's eight pens: a screen line's 80 bytes, or a window's row. Nothing past
// the first `pixels` pens of `row` is written.
void DrawBytePens(const uint8_t* bytes, int32_t pixels, const PixelTable table, uint8_t* row);

// Draws row `y` (0 = top) of a picture as wide as `bitmap`, 8 bits a pixel,
// from the bytes at `bytes` that hold its pixels, and zeroes the rest of the
// stored row (which runs on to a multiple of 4 bytes).
void DrawPictureRow(IndexedBitmap* bitmap, int32_t y, const uint8_t* bytes, const PixelTable table);

// Draws the 16,384-byte screen image into the 640 x 200, 8-bit bitmap.
void RenderScreen(IndexedBitmap* bitmap, const uint8_t* image, int mode, PaletteRecord palette);

#endif
