#include "picture/plus_palette.h"

#include <cstdlib>

#include "base/bytes.h"

namespace {

// A level of 0 to 15 as 8 bits: 0x0 is 0x00, 0xF is 0xFF.
uint8_t Level(unsigned level) { return uint8_t(17 * (level & 0xF)); }

}  // namespace

// Level keeps only the low 4 bits, so the shifts need no masks: 0x0F80 gives red 0x88, green 0xFF,
// blue 0x00.
PlusColour PlusColourOf(uint16_t word) {
    return PlusColour{Level(word >> 4), Level(word >> 8), Level(word)};
}

bool LoadPlusPalette(const uint8_t* data, int32_t size, PlusPalette* palette, int64_t fileSize) {
    // The padding of the last record holds no colours: a shorter palette, as
    // a sprite bank's 30 bytes, is no screen's.
    FileBody body = DeclaredBody(data, size, fileSize);
    if (body.size < kPlusPaletteSize) return false;
    LoadPlusWords(body.bytes, 0, kPlusPalettePens, palette);
    return true;
}

void LoadPlusWords(const uint8_t* words, int32_t firstPen, int32_t count, PlusPalette* palette) {
    for (int32_t i = 0; i < count; ++i)
        palette->pens[firstPen + i] = PlusColourOf(ReadU16le(words + 2 * i));
}

int ReadPlusPaletteFile(const char* path, PlusPalette* palette, FileFacts* facts) {
    FileBytes file;
    FileFacts found;
    if (facts == nullptr) facts = &found;
    if (!ReadFileStart(path, kPlusPaletteFileReadLimit, &file, facts)) return 0;
    bool read = LoadPlusPalette(file.data, file.size, palette, facts->size);
    std::free(file.data);
    return read ? 1 : 0;
}
