// Screen files and palette files with known pictures, for the tests of the
// viewer's open and of the render command.
#ifndef QPV_TESTS_SUPPORT_PICTURE_FIXTURES_H
#define QPV_TESTS_SUPPORT_PICTURE_FIXTURES_H

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/test_files.h"

typedef std::array<uint8_t, 3> Rgb;  // red, green, blue

// The built-in palette's pens 0 to 15.
inline const Rgb kBuiltInColours[16] = {
    {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0x00, 0x00, 0xFF},
    {0x00, 0x00, 0x60}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF},
    {0x00, 0x60, 0x60}, {0x60, 0x60, 0x00}, {0xFF, 0x60, 0x60}, {0x00, 0xFF, 0x00},
    {0xFF, 0x00, 0x60}, {0x00, 0x60, 0xFF}, {0x60, 0x00, 0x00}, {0xFF, 0xFF, 0xFF},
};

// The hardware colour numbers of the fixture palette's pens 0 to 15, and the
// colours they stand for.
inline const uint8_t kFixtureColourNumbers[16] = {
    0x54, 0x4B, 0x52, 0x4C, 0x55, 0x53, 0x4D, 0x4A, 0x40, 0x46, 0x56, 0x5C, 0x57, 0x4E, 0x5B, 0x58,
};
inline const Rgb kFixtureColours[16] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00},
    {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00},
    {0x60, 0x60, 0x60}, {0x00, 0x60, 0x60}, {0x00, 0x60, 0x00}, {0x60, 0x00, 0x00},
    {0x00, 0x60, 0xFF}, {0xFF, 0x60, 0x00}, {0x60, 0xFF, 0xFF}, {0x60, 0x00, 0x60},
};

// A palette record: the mode byte, two unused bytes, then 17 groups of 12
// bytes whose first byte is a pen's colour number (group 16 the border).
inline Bytes FixturePalette(uint8_t mode) {
    Bytes record(3 + 17 * 12, 0x00);
    record[0] = mode;
    for (size_t pen = 0; pen < 16; ++pen) record[3 + 12 * pen] = kFixtureColourNumbers[pen];
    record[3 + 12 * 16] = 0x54;
    return record;
}

// A raw screen file, all zero but for three bytes: the first byte of line 0
// (0x88), the first byte of line 1 (0xF0, at 2,048) and the last byte of
// line 199 (0x0F, at 7 x 2,048 + 24 x 80 + 79).
constexpr size_t kLine1Offset = 2048;
constexpr size_t kLastByteOffset = 7 * 2048 + 24 * 80 + 79;
inline Bytes MarkedScreen() {
    Bytes screen(16384, 0x00);
    screen[0] = 0x88;
    screen[kLine1Offset] = 0xF0;
    screen[kLastByteOffset] = 0x0F;
    return screen;
}

// The pens of the eight pixels that the marks of MarkedScreen become, in modes
// 0, 1 and 2: 0x88 at the start of line 0, 0xF0 at the start of line 1, 0x0F
// at the end of line 199 (pixels 632 to 639).
inline const std::vector<int> kMarkedFirstPens[3] = {
    {3, 3, 3, 3, 0, 0, 0, 0},
    {3, 3, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 0},
};
inline const std::vector<int> kMarkedLine1Pens[3] = {
    {5, 5, 5, 5, 5, 5, 5, 5},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 0, 0, 0, 0},
};
inline const std::vector<int> kMarkedLastPens[3] = {
    {10, 10, 10, 10, 10, 10, 10, 10},
    {2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1},
};

// A compressed screen file: one block of 256 bytes, a single run of 0xF0. It
// fills lines 0, 8 and 16 and the first 16 bytes of line 24; in mode 0 a byte
// 0xF0 is pen 5 on all eight pixels, in mode 1 pen 1.
inline Bytes RunScreen() { return Bytes{0x4D, 0x4A, 0x48, 0x00, 0x01, 0x01, 0x00, 0xF0}; }

#endif
