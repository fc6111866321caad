// The firmware's inks as hardware colours, and the palette records made of a
// file's own mode and colours.
#include "picture/firmware_inks.h"

#include <gtest/gtest.h>

#include <set>

#include "render/screen_render.h"

namespace {

// The level of a gun, 0 (off), 1 (half) or 2 (full), of a hardware colour.
int Level(uint8_t gun) { return gun == 0x00 ? 0 : gun == 0x60 ? 1 : 2; }

// Ink n is 9 x green + 3 x red + blue in levels, through the hardware table.
TEST(FirmwareInkColour, InkIsItsGunLevels) {
    for (int ink = 0; ink < kFirmwareInks; ++ink) {
        const HardwareColour& colour = HardwareColourTable[FirmwareInkColour(uint8_t(ink)) & 0x1F];
        EXPECT_EQ(9 * Level(colour.green) + 3 * Level(colour.red) + Level(colour.blue), ink) << ink;
    }
    EXPECT_EQ(FirmwareInkColour(0), 0x54);
    EXPECT_EQ(FirmwareInkColour(13), 0x40);
    EXPECT_EQ(FirmwareInkColour(26), 0x4B);
}

// The low five bits choose: 27 to 31 are the numbers 0 to 26 leave out, and
// every hardware number is some ink's.
TEST(FirmwareInkColour, EveryByteIsAHardwareNumber) {
    std::set<uint8_t> numbers;
    for (int ink = 0; ink < 32; ++ink) numbers.insert(FirmwareInkColour(uint8_t(ink)));
    EXPECT_EQ(numbers.size(), 32u);
    EXPECT_EQ(*numbers.begin(), 0x40);
    EXPECT_EQ(*numbers.rbegin(), 0x5F);
    for (int byte = 32; byte < 256; ++byte)
        EXPECT_EQ(FirmwareInkColour(uint8_t(byte)), FirmwareInkColour(uint8_t(byte & 0x1F)));
}

// An own palette reads as a palette file's record: its mode, and the pens'
// colour numbers.
TEST(MakeOwnPaletteFromInks, ReadsAsAPaletteRecord) {
    uint8_t inks[16];
    for (int pen = 0; pen < 16; ++pen) inks[pen] = uint8_t(26 - pen);
    for (int mode : {0, 1, 2}) {
        OwnPalette palette;
        MakeOwnPaletteFromInks(mode, inks, &palette);
        PaletteRecord record = OwnPaletteRecord(palette);
        EXPECT_EQ(PaletteMode(record), mode);
        int numbers[kPaletteGroups];
        PaletteColourNumbers(record, numbers);
        for (int pen = 0; pen < 16; ++pen)
            EXPECT_EQ(numbers[pen] & 0xFF, FirmwareInkColour(inks[pen])) << pen;
    }
}

TEST(ModeOfByte, LowTwoBitsModeThreeAsZero) {
    EXPECT_EQ(ModeOfByte(0x00), 0);
    EXPECT_EQ(ModeOfByte(0x01), 1);
    EXPECT_EQ(ModeOfByte(0xFE), 2);
    EXPECT_EQ(ModeOfByte(0x03), 0);
}

}  // namespace
