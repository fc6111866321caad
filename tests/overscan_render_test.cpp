// Overscan pictures drawn at R1 x 16 by R6 x 8: the known picture's pens at
// every pixel, and the colours the file gives.
#include "render/overscan_render.h"

#include <gtest/gtest.h>

#include "render/screen_render.h"
#include "tests/support/overscan_fixtures.h"

namespace {

const uint16_t kPlus[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                            0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
const uint8_t kInks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                           0x40, 0x46, 0x56, 0x5C, 0x57, 0x4E, 0x5B, 0x58};

struct Drawn {
    ~Drawn() { ReleaseIndexedBitmap(&bitmap); }
    IndexedBitmap bitmap{};
};

// Every pixel is the known picture's pen: a mode-0 pixel is 4 of the grid.
void ExpectKnownPens(const IndexedBitmap& bitmap, const char* name) {
    for (int32_t y = 0; y < BitmapHeight(&bitmap); ++y) {
        const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
        for (int32_t x = 0; x < BitmapWidth(&bitmap); ++x)
            ASSERT_EQ(row[x], KnownOverscanPen(y, x / 4)) << name << " " << x << "," << y;
    }
}

void ExpectColour(const IndexedBitmap& bitmap, int pen, uint8_t red, uint8_t green, uint8_t blue) {
    const RGBQUAD& entry = BitmapColours(&bitmap)[pen];
    EXPECT_EQ(entry.rgbRed, red) << pen;
    EXPECT_EQ(entry.rgbGreen, green) << pen;
    EXPECT_EQ(entry.rgbBlue, blue) << pen;
}

// The known pair in mode 0, with the Plus palette `plus` or none.
OverscanPicture KnownPair(const uint16_t* plus) {
    Bytes memory = PairMemory(0, plus, kInks);
    Bytes first = PairFirstHalf(memory), second = PairSecondHalf(memory);
    OverscanPicture picture;
    LoadOverscanPair(first.data(), int32_t(first.size()), second.data(), int32_t(second.size()),
                     &picture);
    return picture;
}

TEST(RenderOverscanAsSaved, PairIsTheKnownPictureInItsColours) {
    for (const uint16_t* plus : {kPlus, static_cast<const uint16_t*>(nullptr)}) {
        OverscanPicture picture = KnownPair(plus);
        Drawn drawn;
        ASSERT_TRUE(CreateOverscanBitmap(&drawn.bitmap, picture));
        ASSERT_EQ(BitmapWidth(&drawn.bitmap), 768);
        ASSERT_EQ(BitmapHeight(&drawn.bitmap), 272);
        ASSERT_TRUE(RenderOverscanAsSaved(&drawn.bitmap, picture));
        ExpectKnownPens(drawn.bitmap, plus ? "Plus" : "Inks");
        for (int pen = 0; pen < 16; ++pen) {
            if (plus != nullptr) {
                PlusColour colour = PlusColourOf(kPlus[pen]);
                ExpectColour(drawn.bitmap, pen, colour.red, colour.green, colour.blue);
            } else {
                const HardwareColour& colour = HardwareColourTable[kInks[pen] & 0x1F];
                ExpectColour(drawn.bitmap, pen, colour.red, colour.green, colour.blue);
            }
        }
    }
}

// The other layouts draw the same known picture, at the size their registers
// give.
TEST(RenderOverscanAsSaved, OtherLayoutsAtTheirSize) {
    uint8_t inks[16] = {};
    struct Case {
        const char* name;
        Bytes file;
        int32_t width, height;
    };
    const Case cases[] = {
        {"Basic", BasicOverscanFile(nullptr, kInks), 768, 272},
        {"SelfDisplaying", SelfDisplayingFile(kSelfDisplayingLayout, 0, inks), 768, 272},
        {"SelfDisplayingSmall", SelfDisplayingFile(CrtcLayout{32, 20, 0x0D00}, 0, inks), 512, 160},
    };
    for (const Case& c : cases) {
        OverscanPicture picture;
        if (IsBasicProgram(c.file.data(), int32_t(c.file.size())))
            LoadBasicOverscan(c.file.data(), int32_t(c.file.size()), &picture);
        else
            ASSERT_TRUE(
                LoadSelfDisplayingOverscan(c.file.data(), int32_t(c.file.size()), &picture));
        Drawn drawn;
        ASSERT_TRUE(CreateOverscanBitmap(&drawn.bitmap, picture));
        EXPECT_EQ(BitmapWidth(&drawn.bitmap), c.width) << c.name;
        EXPECT_EQ(BitmapHeight(&drawn.bitmap), c.height) << c.name;
        ASSERT_TRUE(RenderOverscanAsSaved(&drawn.bitmap, picture)) << c.name;
        ExpectKnownPens(drawn.bitmap, c.name);
    }
}

// A mode and palette given draw the same bytes their way; a bitmap of another
// size is not drawn into.
TEST(RenderOverscan, ModeGivenAndBitmapOfAnotherSize) {
    OverscanPicture picture = KnownPair(nullptr);
    Drawn drawn;
    ASSERT_TRUE(CreateOverscanBitmap(&drawn.bitmap, picture));
    ASSERT_TRUE(RenderOverscan(&drawn.bitmap, picture, 2, BuiltInPaletteRecord()));
    // In mode 2 every pixel is one bit: pen 0 or 1.
    uint8_t first0 = Mode0Byte(KnownOverscanPen(0, 0), KnownOverscanPen(0, 1));
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(BitmapRow(&drawn.bitmap, 0)[x], (first0 >> (7 - x)) & 1) << x;

    Drawn other;
    ASSERT_TRUE(CreateIndexedBitmap(&other.bitmap, 640, 200, kPictureBitsPerPixel));
    EXPECT_FALSE(RenderOverscan(&other.bitmap, picture, 0, BuiltInPaletteRecord()));
}

}  // namespace
