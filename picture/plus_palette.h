// Plus palette files: the 16 pens' colours of a picture drawn for the CPC
// Plus, from its 4,096-colour palette, in a file beside the picture with the
// extension "kit". An optional disk header, then 16 words, pen 0 first, each
// low byte first and laid out 0x0GRB:
//   bits 8-11  green level, 0 to 15
//   bits 4-7   red level
//   bits 0-3   blue level
// (bits 12-15 are not read). A level v is 17 x v in 8 bits, 0x00 to 0xFF.
//
// Guarantee: a file is read only when 32 bytes follow its header (or start
// it), within the length the header gives; then every pen has a colour, each
// gun a multiple of 17. Nothing past the bytes given is read, and from a path
// no more than the header and the 32.
#ifndef QPV_PICTURE_PLUS_PALETTE_H
#define QPV_PICTURE_PLUS_PALETTE_H

#include <cstdint>

#include "picture/disk_header.h"
#include "picture/file_read.h"

// The 16 pens' words.
constexpr int32_t kPlusPalettePens = 16;
constexpr int32_t kPlusPaletteSize = 2 * kPlusPalettePens;

// The most bytes of a Plus palette file that can matter.
constexpr int32_t kPlusPaletteFileReadLimit = kDiskHeaderSize + kPlusPaletteSize;

struct PlusColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct PlusPalette {
    PlusColour pens[kPlusPalettePens];
};

// The colour of one 0x0GRB word.
PlusColour PlusColourOf(uint16_t word);

// Reads the pens' colours from a file's bytes. Returns false, leaving
// `palette` as it was, when the file's own bytes are fewer than 32: after a
// disk header, the length it gives (the rest of the record is padding), or
// the bytes there are when fewer; without one, the file's. `fileSize` is the
// whole file's size, which the `size` bytes begin (-1: those are all of it).
bool LoadPlusPalette(const uint8_t* data, int32_t size, PlusPalette* palette,
                     int64_t fileSize = -1);

// Sets `count` pens from `firstPen` on from the words at `words`, which hold
// 2 x `count` bytes.
void LoadPlusWords(const uint8_t* words, int32_t firstPen, int32_t count, PlusPalette* palette);

// Reads the Plus palette file at `path` into `palette`. Returns 1 when it was
// read and long enough; 0 when it could not be read (`facts->error` says why)
// or is too short (`facts->error` 0).
int ReadPlusPaletteFile(const char* path, PlusPalette* palette, FileFacts* facts = nullptr);

#endif
