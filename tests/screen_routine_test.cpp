// Screens that carry their own display routine: found by its code, and read
// for their mode and firmware inks.
#include "picture/screen_routine.h"

#include <gtest/gtest.h>

#include "render/screen_render.h"
#include "tests/support/overscan_fixtures.h"

namespace {

const uint8_t kInks[16] = {0, 26, 6, 18, 2, 24, 13, 3, 9, 15, 20, 1, 11, 4, 25, 8};

TEST(ReadScreenRoutine, ModeAndInks) {
    struct Case {
        uint8_t modeByte;
        int mode;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFD, 1}};
    for (const Case& c : cases) {
        Bytes screen = ScreenWithRoutine(c.modeByte, kInks);
        OwnPalette palette;
        ASSERT_TRUE(ReadScreenRoutine(screen.data(), &palette)) << int(c.modeByte);
        EXPECT_EQ(PaletteMode(OwnPaletteRecord(palette)), c.mode) << int(c.modeByte);
        int numbers[kPaletteGroups];
        PaletteColourNumbers(OwnPaletteRecord(palette), numbers);
        for (int pen = 0; pen < 16; ++pen)
            EXPECT_EQ(numbers[pen] & 0xFF, FirmwareInkColour(kInks[pen])) << pen;
    }
}

// Every byte of the code counts; a screen without it is a plain screen, and
// its palette is not touched.
TEST(ReadScreenRoutine, OnlyWithTheWholeCode) {
    for (int32_t i = 0; i < 6; ++i) {
        Bytes screen = ScreenWithRoutine(1, kInks);
        screen[size_t(kScreenRoutineOffset + i)] ^= 0x01;
        OwnPalette palette{};
        EXPECT_FALSE(ReadScreenRoutine(screen.data(), &palette)) << i;
        EXPECT_EQ(palette.bytes[0], 0) << i;
    }
    EXPECT_FALSE(ReadScreenRoutine(Bytes(16384, 0).data()));
}

}  // namespace
