// Sprite banks drawn 8 sprites a row, a pixel for each sprite pixel, slot 0
// black, pens 1 to 15 in the sprite palette's colours or the built-in ones.
#include "render/sprite_render.h"

#include <gtest/gtest.h>

#include "tests/support/overscan_fixtures.h"
#include "tests/support/picture_fixtures.h"

namespace {

struct Drawn {
    ~Drawn() { ReleaseIndexedBitmap(&bitmap); }
    IndexedBitmap bitmap{};
};

TEST(RenderSpriteBank, EightSpritesARow) {
    for (int32_t sprites : {16, 64}) {
        Bytes body = SpriteBankBody(sprites);
        SpriteBank bank;
        ASSERT_TRUE(LoadSpriteBank(body.data(), int32_t(body.size()), &bank));
        Drawn drawn;
        ASSERT_TRUE(CreateSpriteBitmap(&drawn.bitmap, bank));
        ASSERT_EQ(BitmapWidth(&drawn.bitmap), 128);
        ASSERT_EQ(BitmapHeight(&drawn.bitmap), sprites * 2);
        ASSERT_TRUE(RenderSpriteBank(&drawn.bitmap, bank, BuiltInSpriteColours()));
        for (int32_t y = 0; y < sprites * 2; ++y)
            for (int32_t x = 0; x < 128; ++x)
                ASSERT_EQ(BitmapRow(&drawn.bitmap, unsigned(y))[x],
                          SpritePen(y / 16 * 8 + x / 16, x % 16, y % 16))
                    << sprites << " " << x << "," << y;
    }
}

TEST(RenderSpriteBank, PenZeroBlackOthersInTheirColours) {
    Bytes body = SpriteBankBody(16);
    SpriteBank bank;
    ASSERT_TRUE(LoadSpriteBank(body.data(), int32_t(body.size()), &bank));
    PlusPalette given{};
    for (int pen = 0; pen < 16; ++pen) given.pens[pen] = PlusColourOf(uint16_t(0x0111 * pen));
    struct Case {
        const char* name;
        PlusPalette palette;
        std::vector<Rgb> colours;
    };
    std::vector<Rgb> builtIn(kBuiltInColours, kBuiltInColours + 16), ramp;
    for (int pen = 0; pen < 16; ++pen)
        ramp.push_back({uint8_t(17 * pen), uint8_t(17 * pen), uint8_t(17 * pen)});
    const Case cases[] = {{"BuiltIn", BuiltInSpriteColours(), builtIn}, {"Given", given, ramp}};
    for (const Case& c : cases) {
        Drawn drawn;
        ASSERT_TRUE(CreateSpriteBitmap(&drawn.bitmap, bank));
        ASSERT_TRUE(RenderSpriteBank(&drawn.bitmap, bank, c.palette));
        for (int pen = 0; pen < 16; ++pen) {
            const RGBQUAD& entry = BitmapColours(&drawn.bitmap)[pen];
            Rgb expected = pen == 0 ? Rgb{0, 0, 0} : c.colours[size_t(pen)];
            EXPECT_EQ((Rgb{entry.rgbRed, entry.rgbGreen, entry.rgbBlue}), expected)
                << c.name << " pen " << pen;
        }
    }
}

TEST(RenderSpriteBank, BitmapOfAnotherSizeIsNotDrawn) {
    Bytes body = SpriteBankBody(64);
    SpriteBank bank;
    ASSERT_TRUE(LoadSpriteBank(body.data(), int32_t(body.size()), &bank));
    Drawn drawn;
    ASSERT_TRUE(CreateIndexedBitmap(&drawn.bitmap, 128, 32, kPictureBitsPerPixel));
    EXPECT_FALSE(RenderSpriteBank(&drawn.bitmap, bank, BuiltInSpriteColours()));
}

}  // namespace
