#include "render/screen_render.h"

#include <bit>
#include <cstring>

// Each gun is off, half or full: 0x00, 0x60 or 0xFF.
const HardwareColour HardwareColourTable[32] = {
    {0x60, 0x60, 0x60},  // 0x40
    {0x60, 0x60, 0x60},  // 0x41
    {0x00, 0xFF, 0x60},  // 0x42
    {0xFF, 0xFF, 0x60},  // 0x43
    {0x00, 0x00, 0x60},  // 0x44
    {0xFF, 0x00, 0x60},  // 0x45
    {0x00, 0x60, 0x60},  // 0x46
    {0xFF, 0x60, 0x60},  // 0x47
    {0xFF, 0x00, 0x60},  // 0x48
    {0xFF, 0xFF, 0x60},  // 0x49
    {0xFF, 0xFF, 0x00},  // 0x4A
    {0xFF, 0xFF, 0xFF},  // 0x4B
    {0xFF, 0x00, 0x00},  // 0x4C
    {0xFF, 0x00, 0xFF},  // 0x4D
    {0xFF, 0x60, 0x00},  // 0x4E
    {0xFF, 0x60, 0xFF},  // 0x4F
    {0x00, 0x00, 0x60},  // 0x50
    {0x00, 0xFF, 0x60},  // 0x51
    {0x00, 0xFF, 0x00},  // 0x52
    {0x00, 0xFF, 0xFF},  // 0x53
    {0x00, 0x00, 0x00},  // 0x54
    {0x00, 0x00, 0xFF},  // 0x55
    {0x00, 0x60, 0x00},  // 0x56
    {0x00, 0x60, 0xFF},  // 0x57
    {0x60, 0x00, 0x60},  // 0x58
    {0x60, 0xFF, 0x60},  // 0x59
    {0x60, 0xFF, 0x00},  // 0x5A
    {0x60, 0xFF, 0xFF},  // 0x5B
    {0x60, 0x00, 0x00},  // 0x5C
    {0x60, 0x00, 0xFF},  // 0x5D
    {0x60, 0x60, 0x00},  // 0x5E
    {0x60, 0x60, 0xFF},  // 0x5F
};

namespace {

int Bit(unsigned byte, int n) { return (byte >> n) & 1; }

// Mode 0: two pixels per byte, each four output pixels wide. The bits of a
// pixel are interleaved with the other's: b7 b3 b5 b1 and b6 b2 b4 b0, low first.
void Mode0Pens(unsigned byte, uint8_t pens[8]) {
    int left = Bit(byte, 7) + 2 * Bit(byte, 3) + 4 * Bit(byte, 5) + 8 * Bit(byte, 1);
    int right = Bit(byte, 6) + 2 * Bit(byte, 2) + 4 * Bit(byte, 4) + 8 * Bit(byte, 0);
    for (int k = 0; k < 4; ++k) {
        pens[k] = uint8_t(left);
        pens[4 + k] = uint8_t(right);
    }
}

// Mode 1: four pixels per byte, each two output pixels wide; pixel p has the
// bits b(7 - p) and b(3 - p).
void Mode1Pens(unsigned byte, uint8_t pens[8]) {
    for (int p = 0; p < 4; ++p) {
        int pen = Bit(byte, 7 - p) + 2 * Bit(byte, 3 - p);
        pens[2 * p] = uint8_t(pen);
        pens[2 * p + 1] = uint8_t(pen);
    }
}

// Mode 2: eight pixels per byte, one bit each, most significant first.
void Mode2Pens(unsigned byte, uint8_t pens[8]) {
    for (int k = 0; k < 8; ++k) pens[k] = uint8_t(Bit(byte, 7 - k));
}

// The eight pens of a table entry as one word, added eight at a time.
uint64_t EntryWord(const uint8_t pens[8]) {
    uint64_t word;
    std::memcpy(&word, pens, 8);
    return word;
}

// The bytes are read eight at a time, the first in the low bits, and each
// byte's eight pens copied from the table, two bytes' (16 pixels) at a time;
// the bytes after the last eight, and the pens of the last byte that are
// drawn, one byte at a time. Inline, so that a screen line's drawing is made
// for its 640 pixels.
static_assert(std::endian::native == std::endian::little, "screen bytes are read as words");

inline void DrawPens(const uint8_t* bytes, int32_t pixels, const PixelTable table, uint8_t* row) {
    if (pixels <= 0) return;
    const uint8_t* whole = bytes + pixels / 8;  // past the bytes all of whose pens are drawn
    for (; whole - bytes >= 8; bytes += 8, row += 64) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        for (int k = 0; k < 8; k += 2) {
            uint8_t pens[16];
            std::memcpy(pens, table[(word >> (8 * k)) & 0xFF], 8);
            std::memcpy(pens + 8, table[(word >> (8 * k + 8)) & 0xFF], 8);
            std::memcpy(row + 8 * k, pens, 16);
        }
    }
    for (; bytes < whole; ++bytes, row += 8) std::memcpy(row, table[*bytes], 8);
    if (int32_t last = pixels % 8) std::memcpy(row, table[*bytes], size_t(last));
}

}  // namespace

void PaletteColourNumbers(PaletteRecord palette, int numbers[kPaletteGroups]) {
    for (int32_t i = 0; i < kPaletteGroups; ++i) {
        int32_t offset = kPaletteColourOffset + kPaletteGroupSize * i;
        uint8_t byte = offset < palette.size ? palette.bytes[offset] : BuiltInPalette[offset];
        numbers[i] = int8_t(byte);
    }
}

void ApplyPalette(IndexedBitmap* bitmap, PaletteRecord palette) {
    int numbers[kPaletteGroups];
    PaletteColourNumbers(palette, numbers);
    for (int32_t i = 0; i < kPaletteGroups; ++i) {
        const HardwareColour& colour = HardwareColourTable[numbers[i] & 0x1F];
        SetColourSlot(bitmap, unsigned(i), colour.red, colour.green, colour.blue);
    }
}

void ApplyPlusPalette(IndexedBitmap* bitmap, const PlusPalette& palette) {
    for (int32_t pen = 0; pen < kPlusPalettePens; ++pen) {
        const PlusColour& colour = palette.pens[pen];
        SetColourSlot(bitmap, unsigned(pen), colour.red, colour.green, colour.blue);
    }
}

// In every mode a pen is a sum of bit weights (b7 + 2 b3 in mode 1) and stays
// below 16, so the pens of a byte are those of its lowest set bit plus those of
// its other bits, added pen by pen without a carry from one to the next. The
// pens of the bytes with one bit set, and of 0, come from the formula.
void BuildPixelTable(int mode, PixelTable table) {
    void (*pens)(unsigned, uint8_t*) = mode == 1 ? Mode1Pens : mode == 2 ? Mode2Pens : Mode0Pens;
    pens(0, table[0]);
    for (unsigned byte = 1; byte < 256; ++byte) {
        unsigned lowestBit = byte & (0u - byte);
        if (byte == lowestBit) {
            pens(byte, table[byte]);
            continue;
        }
        uint64_t sum = EntryWord(table[lowestBit]) + EntryWord(table[byte ^ lowestBit]);
        std::memcpy(table[byte], &sum, 8);
    }
}

void DrawBytePens(const uint8_t* bytes, int32_t pixels, const PixelTable table, uint8_t* row) {
    DrawPens(bytes, pixels, table, row);
}

void DrawPictureRow(IndexedBitmap* bitmap, int32_t y, const uint8_t* bytes,
                    const PixelTable table) {
    int32_t width = BitmapWidth(bitmap);
    uint8_t* row = BitmapRow(bitmap, unsigned(y));
    DrawPens(bytes, width, table, row);
    std::memset(row + width, 0, size_t(bitmap->stride - width));
}

void RenderScreen(IndexedBitmap* bitmap, const uint8_t* image, int mode, PaletteRecord palette) {
    PixelTable table;
    BuildPixelTable(mode, table);
    ApplyPalette(bitmap, palette);
    for (int32_t y = 0; y < kScreenLines; ++y) {
        DrawPens(image + LineOffset(y), kPictureWidth, table, BitmapRow(bitmap, unsigned(y)));
    }
}
