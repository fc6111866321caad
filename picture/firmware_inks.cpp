#include "picture/firmware_inks.h"

#include <cstring>

namespace {

// The firmware's table, ink 0 first.
// clang-format off
const uint8_t kInkColours[32] = {
    0x54,  //  0 black           green 0, red 0, blue 0
    0x44,  //  1 blue                  0      0       1
    0x55,  //  2 bright blue           0      0       2
    0x5C,  //  3 red                   0      1       0
    0x58,  //  4 magenta               0      1       1
    0x5D,  //  5 mauve                 0      1       2
    0x4C,  //  6 bright red            0      2       0
    0x45,  //  7 purple                0      2       1
    0x4D,  //  8 bright magenta        0      2       2
    0x56,  //  9 green                 1      0       0
    0x46,  // 10 cyan                  1      0       1
    0x57,  // 11 sky blue              1      0       2
    0x5E,  // 12 yellow                1      1       0
    0x40,  // 13 grey                  1      1       1
    0x5F,  // 14 pastel blue           1      1       2
    0x4E,  // 15 orange                1      2       0
    0x47,  // 16 pink                  1      2       1
    0x4F,  // 17 pastel magenta        1      2       2
    0x52,  // 18 bright green          2      0       0
    0x42,  // 19 sea green             2      0       1
    0x53,  // 20 bright cyan           2      0       2
    0x5A,  // 21 lime                  2      1       0
    0x59,  // 22 pastel green          2      1       1
    0x5B,  // 23 pastel cyan           2      1       2
    0x4A,  // 24 bright yellow         2      2       0
    0x43,  // 25 pastel yellow         2      2       1
    0x4B,  // 26 white                 2      2       2
    0x41,  // 27 (grey, as 13)
    0x48,  // 28 (purple, as 7)
    0x49,  // 29 (pastel yellow, as 25)
    0x50,  // 30 (blue, as 1)
    0x51,  // 31 (sea green, as 19)
};
// clang-format on

}  // namespace

uint8_t FirmwareInkColour(uint8_t ink) { return kInkColours[ink & 0x1F]; }

void MakeOwnPalette(int mode, const uint8_t colours[kPictureInks], OwnPalette* palette) {
    std::memcpy(palette->bytes, BuiltInPalette, kBuiltInPaletteSize);
    palette->bytes[0] = uint8_t(mode);
    for (int32_t pen = 0; pen < kPictureInks; ++pen) {
        uint8_t* group = palette->bytes + kPaletteColourOffset + kPaletteGroupSize * pen;
        std::memset(group, colours[pen], kPaletteGroupSize);
    }
}

void MakeOwnPaletteFromInks(int mode, const uint8_t inks[kPictureInks], OwnPalette* palette) {
    uint8_t colours[kPictureInks];
    for (int32_t pen = 0; pen < kPictureInks; ++pen) colours[pen] = FirmwareInkColour(inks[pen]);
    MakeOwnPalette(mode, colours, palette);
}
