// The indexed bitmap: its header, row size, colour table and row addressing.
#include "render/indexed_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A bitmap that releases itself.
struct Bitmap {
    Bitmap(int32_t width, int32_t height, int32_t bitsPerPixel)
        : created(CreateIndexedBitmap(&bitmap, width, height, bitsPerPixel)) {}
    ~Bitmap() { ReleaseIndexedBitmap(&bitmap); }
    // The colour table's bytes: blue, green, red, reserved per entry.
    uint8_t* Colours() { return reinterpret_cast<uint8_t*>(BitmapColours(&bitmap)); }
    IndexedBitmap bitmap;
    int created;
};

TEST(CreateIndexedBitmap, PictureBitmapHeader) {
    Bitmap picture(640, 200, 8);
    ASSERT_EQ(picture.created, 1);
    const BITMAPINFOHEADER& header = picture.bitmap.info->bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 640);
    EXPECT_EQ(header.biHeight, 200);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, 0u);
    EXPECT_EQ(header.biSizeImage, 0u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 16u);
    EXPECT_EQ(header.biClrImportant, 16u);
    EXPECT_EQ(picture.bitmap.stride, 640);
    // Under AddressSanitizer these touch the last byte of each block.
    picture.Colours()[256 * 4 - 1] = 0;
    picture.bitmap.bits[200 * 640 - 1] = 0;
}

// The header declares 16 colours at every depth, and the platform's drawing
// reads that many entries: a bitmap whose pens choose only 2 or 4 of them
// still has room for all 16, black until set.
TEST(CreateIndexedBitmap, RoomForTheSixteenDeclaredColoursAtOneBitPerPixel) {
    for (int32_t bitsPerPixel : {1, 2, 4, 16, 24, 32}) {
        SCOPED_TRACE(bitsPerPixel);
        IndexedBitmap bitmap;
        if (!CreateIndexedBitmap(&bitmap, 8, 1, bitsPerPixel)) {
            // 2 bits per pixel is no depth the header takes.
            EXPECT_EQ(bitsPerPixel, 2);
            ReleaseIndexedBitmap(&bitmap);
            continue;
        }
        EXPECT_EQ(bitmap.info->bmiHeader.biClrUsed, 16u);
        const RGBQUAD* colours = BitmapColours(&bitmap);
        for (unsigned entry = 0; entry < 16; ++entry) {
            // Under AddressSanitizer this reads each declared entry.
            EXPECT_EQ(colours[entry].rgbRed | colours[entry].rgbGreen | colours[entry].rgbBlue, 0)
                << entry;
        }
        ReleaseIndexedBitmap(&bitmap);
    }
}

TEST(CreateIndexedBitmap, RowsPaddedToFourBytes) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t bitsPerPixel;
        int32_t stride;
    };
    const Case cases[] = {
        {640, 200, 8, 640}, {641, 200, 1, 84}, {1, 1, 1, 4},   {33, 2, 1, 8},
        {5, 3, 4, 4},       {9, 1, 4, 8},      {3, 2, 24, 12}, {641, 1, 8, 644},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(c.width, c.height, c.bitsPerPixel);
        ASSERT_EQ(bitmap.created, 1) << c.width << "x" << c.bitsPerPixel;
        EXPECT_EQ(bitmap.bitmap.stride, c.stride) << c.width << "x" << c.bitsPerPixel;
        bitmap.bitmap.bits[c.stride * c.height - 1] = 0;
    }
}

TEST(CreateIndexedBitmap, SizeBeyond32BitFieldsFails) {
    Bitmap huge(70000, 70000, 32);
    EXPECT_EQ(huge.created, 0);
}

TEST(BitmapRow, TopRowIsStoredLast) {
    Bitmap picture(640, 200, 8);
    ASSERT_EQ(picture.created, 1);
    const uint8_t* bits = picture.bitmap.bits;
    EXPECT_EQ(BitmapRow(&picture.bitmap, 0), bits + 199 * 640);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 1), bits + 198 * 640);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 199), bits);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 200), bits);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 500), bits);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 0xFFFFFFFFu), bits);
    // The address is worked out bottom-up from the absolute height even when
    // the header says top-down.
    picture.bitmap.info->bmiHeader.biHeight = -200;
    EXPECT_EQ(BitmapRow(&picture.bitmap, 0), bits + 199 * 640);
    EXPECT_EQ(BitmapRow(&picture.bitmap, 300), bits);
}

TEST(SetColourSlot, BlueGreenRedReservedInsideTheTable) {
    struct Case {
        const char* name;
        int32_t bitsPerPixel;
        unsigned entries;  // the room the colour table has
        unsigned slot;
        bool written;
    };
    const Case cases[] = {
        {"Slot3", 8, 256, 3, true},
        {"LastSlot", 8, 256, 255, true},
        {"Slot256Of8Bits", 8, 256, 256, false},
        {"Slot1Of1Bit", 1, 2, 1, true},
        {"Slot2Of1Bit", 1, 2, 2, false},
        {"NoTableAt16Bits", 16, 1, 0, false},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(8, 1, c.bitsPerPixel);
        ASSERT_EQ(bitmap.created, 1) << c.name;
        std::memset(bitmap.Colours(), 0xAA, c.entries * 4);
        SetColourSlot(&bitmap.bitmap, c.slot, 0xFF, 0x60, 0x00);
        std::vector<uint8_t> expected(c.entries * 4, 0xAA);
        if (c.written) {
            const uint8_t entry[4] = {0x00, 0x60, 0xFF, 0x00};
            std::memcpy(&expected[c.slot * 4], entry, 4);
        }
        EXPECT_EQ(std::vector<uint8_t>(bitmap.Colours(), bitmap.Colours() + c.entries * 4),
                  expected)
            << c.name;
    }
}

TEST(ReleaseIndexedBitmap, TwiceIsHarmless) {
    IndexedBitmap bitmap;
    ASSERT_EQ(CreateIndexedBitmap(&bitmap, 640, 200, 8), 1);
    ReleaseIndexedBitmap(&bitmap);
    EXPECT_EQ(bitmap.info, nullptr);
    EXPECT_EQ(bitmap.bits, nullptr);
    ReleaseIndexedBitmap(&bitmap);
}

}  // namespace
