// Plus sprite banks: 16 or 64 sprites of a byte a pixel, their pens in the low
// four bits, and the 30-byte sprite palette of pens 1 to 15.
#include "picture/sprite_bank.h"

#include <gtest/gtest.h>

#include "tests/support/overscan_fixtures.h"
#include "tests/support/window_fixtures.h"

namespace {

TEST(LoadSpriteBank, SixteenOrSixtyFourSprites) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t sprites;
    };
    const Case cases[] = {
        {"Bare16", SpriteBankBody(16), 16},
        {"Bare64", SpriteBankBody(64), 64},
        {"OnDisk16", OnDisk(SpriteBankBody(16), "SPRITES SPR"), 16},
        {"OnDisk64", OnDisk(SpriteBankBody(64), "SPRITES SPR"), 64},
    };
    for (const Case& c : cases) {
        SpriteBank bank;
        ASSERT_TRUE(LoadSpriteBank(c.file.data(), int32_t(c.file.size()), &bank)) << c.name;
        ASSERT_EQ(bank.sprites, c.sprites) << c.name;
        EXPECT_EQ(SpriteBankHeight(bank.sprites), c.sprites * 2) << c.name;
        // Sprite s lies in row s / 8, column s % 8 of the picture.
        for (int32_t s = 0; s < c.sprites; ++s)
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 16; ++x)
                    ASSERT_EQ(SpriteBankPen(bank, s % 8 * 16 + x, s / 8 * 16 + y),
                              SpritePen(s, x, y))
                        << c.name << " sprite " << s << " " << x << "," << y;
    }
}

// Only a body of &1000 or &4000 bytes is a bank: after a header, as many as it
// gives.
TEST(LoadSpriteBank, OtherSizesAreRefused) {
    Bytes small = SpriteBankBody(16);
    struct Case {
        const char* name;
        Bytes file;
        int32_t ownSize;
    };
    const Case cases[] = {
        {"Empty", {}, 0},
        {"ByteShort", Bytes(small.begin(), small.end() - 1), 4095},
        {"ByteLong", Concat(small, {0}), 4097},
        {"Between", SpriteBankBody(32), 8192},
        {"HeaderSaysLess", Concat(DiskHeaderFor("SPRITES SPR", 2, 0, 4000, 0), small), 4000},
        {"CutShort", Concat(DiskHeaderFor("SPRITES SPR", 2, 0, 16384, 0), SpriteBankBody(63)),
         16128},
    };
    for (const Case& c : cases) {
        SpriteBank bank{7, {1}};
        int32_t ownSize = -1;
        EXPECT_FALSE(LoadSpriteBank(c.file.data(), int32_t(c.file.size()), &bank, &ownSize))
            << c.name;
        EXPECT_EQ(ownSize, c.ownSize) << c.name;
        EXPECT_EQ(bank.sprites, 0) << c.name;
        EXPECT_TRUE(bank.pens.empty()) << c.name;
    }
}

const uint16_t kSpriteWords[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789, 0x0ABC,
                                   0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};

bool SameColour(const PlusColour& a, const PlusColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A sprite palette gives pens 1 to 15 and leaves pen 0; a screen's 32 bytes
// give them from its words 1 to 15.
TEST(LoadSpritePalette, PensOneToFifteen) {
    Bytes words = SpritePaletteBytes(kSpriteWords);
    Bytes screenWords = Concat({0x34, 0x02}, words);
    const Bytes files[] = {words, OnDisk(words, "SPRITES KIT"), screenWords,
                           OnDisk(screenWords, "SPRITES KIT")};
    for (const Bytes& file : files) {
        PlusPalette palette;
        palette.pens[0] = PlusColour{1, 2, 3};
        ASSERT_TRUE(LoadSpritePalette(file.data(), int32_t(file.size()), &palette)) << file.size();
        EXPECT_TRUE(SameColour(palette.pens[0], PlusColour{1, 2, 3})) << file.size();
        for (int pen = 1; pen < 16; ++pen)
            EXPECT_TRUE(SameColour(palette.pens[pen], PlusColourOf(kSpriteWords[pen - 1])))
                << file.size() << " pen " << pen;
    }
}

// Fewer than 30 bytes of its own, though its record holds more, is no palette.
TEST(LoadSpritePalette, ShortPalettesAreUnreadable) {
    Bytes words = SpritePaletteBytes(kSpriteWords);
    Bytes cut(words.begin(), words.end() - 1);
    const Bytes files[] = {{}, cut, OnDisk(cut, "SPRITES KIT")};
    for (const Bytes& file : files) {
        PlusPalette palette{};
        EXPECT_FALSE(LoadSpritePalette(file.data(), int32_t(file.size()), &palette)) << file.size();
        EXPECT_EQ(palette.pens[1].red, 0) << file.size();
    }
}

}  // namespace
