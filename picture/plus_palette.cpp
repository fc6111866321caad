#include "picture/plus_palette.h"

#include <cstdlib>

#include "base/bytes.h"

namespace {

// A level of 0 to 15 as 8 bits: 0x0 is 0x00, 0xF is 0xFF.
uint8_t Level(unsigned level) { return uint8_t(17 * (level & 0xF)); }

}  // namespace

PlusColour PlusColourOf(uint16_t word) {
    return PlusColour{Level(word >> 4), Level(word >> 8), Level(word)};
}

bool LoadPlusPalette(const uint8_t* data, int32_t size, PlusPalette* palette) {
    int32_t offset = HasDiskHeader(data, size) ? kDiskHeaderSize : 0;
    if (size - offset < kPlusPaletteSize) return false;
    for (int32_t pen = 0; pen < kPlusPalettePens; ++pen)
        palette->pens[pen] = PlusColourOf(ReadU16le(data + offset + 2 * pen));
    return true;
}

int ReadPlusPaletteFile(const char* path, PlusPalette* palette, FileFacts* facts) {
    FileBytes file;
    if (!ReadFileStart(path, kPlusPaletteFileReadLimit, &file, facts)) return 0;
    bool read = LoadPlusPalette(file.data, file.size, palette);
    std::free(file.data);
    return read ? 1 : 0;
}
