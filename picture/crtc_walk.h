// The path the display hardware takes through memory: the CRTC counts a
// memory address MA of 14 bits, R1 words a character row from the start
// address R12/R13, for R6 character rows of 8 lines, and the gate array shows
// two bytes a word from the address that MA and the line make:
//   MA      = (start + row x R1 + word) & &3FFF
//   address = (MA & &3000) << 2 | line << 11 | (MA & &3FF) << 1
// Bits 12 and 13 of MA choose the 16 KB bank, bits 0 to 9 the word within each
// 2 KB line block; bits 10 and 11 reach no address, so a count that runs past
// &3FF carries on into the next bank. One walk so covers a picture that
// spans two banks, as an overscan picture does.
//
// Guarantee: every address the walk gives lies in 0 to &FFFF, whatever the
// registers, so a 64 KB memory holds every byte a walk reads.
#ifndef QPV_PICTURE_CRTC_WALK_H
#define QPV_PICTURE_CRTC_WALK_H

#include <cstdint>

// The lines of a character row.
constexpr int32_t kCrtcRowLines = 8;

// The memory the display can reach.
constexpr int32_t kCrtcMemorySize = 0x10000;

// The registers that place a picture: R1, the words a line shows; R6, the
// character rows shown; and the start address, R12 (high) and R13 (low).
struct CrtcLayout {
    int32_t wordsPerLine;  // R1
    int32_t rows;          // R6
    uint16_t start;        // R12 << 8 | R13, of which the low 14 bits count
};

// The standard screen: 40 words by 25 rows from &3000 (memory &C000).
constexpr CrtcLayout kStandardScreenLayout{40, 25, 0x3000};

// The memory address of the first byte of word `word` of line `line` (0 to 7)
// of character row `row`.
constexpr uint32_t CrtcDisplayAddress(const CrtcLayout& layout, int32_t row, int32_t line,
                                      int32_t word) {
    uint32_t ma =
        (uint32_t(layout.start) + uint32_t(row) * uint32_t(layout.wordsPerLine) + uint32_t(word)) &
        0x3FFF;
    return (ma & 0x3000) << 2 | (uint32_t(line) & 7) << 11 | (ma & 0x3FF) << 1;
}

// The picture's size on the 640-wide grid: 16 grid pixels a word (8 a byte),
// and 8 lines a row.
constexpr int32_t CrtcPictureWidth(const CrtcLayout& layout) { return 16 * layout.wordsPerLine; }
constexpr int32_t CrtcPictureHeight(const CrtcLayout& layout) {
    return kCrtcRowLines * layout.rows;
}

// Copies the 2 x R1 bytes that picture line `y` (0 = top, below R6 x 8) shows
// from the 64 KB `memory` to `bytes`.
void CrtcLineBytes(const CrtcLayout& layout, const uint8_t* memory, int32_t y, uint8_t* bytes);

#endif
