// Window drawing: a window's rows, top first, each byte's pens as a screen
// byte's in the mode, cut at the window's width, into a bitmap of its size.
#include "render/window_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/screen_render.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/window_fixtures.h"

namespace {

// A bitmap of the window's size, its pixels and padding first set to 0xAA.
struct WindowPicture {
    explicit WindowPicture(int32_t width, int32_t height) {
        created = CreateIndexedBitmap(&bitmap, width, height, kPictureBitsPerPixel);
        if (created) std::memset(bitmap.bits, 0xAA, size_t(bitmap.stride) * size_t(height));
    }
    ~WindowPicture() { ReleaseIndexedBitmap(&bitmap); }
    std::vector<int> Pens(int32_t y, int32_t from, int32_t count) const {
        const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
        return std::vector<int>(row + from, row + from + count);
    }
    IndexedBitmap bitmap;
    int created;
};

WindowFile Loaded(const Bytes& file) {
    WindowFile window;
    LoadWindow(file.data(), int32_t(file.size()), &window);
    return window;
}

// The first pens of a byte as kMarked... give them for the whole byte.
std::vector<int> First(const std::vector<int>& pens, size_t count) {
    return std::vector<int>(pens.begin(), pens.begin() + long(count));
}

// A 13-pixel window of two rows: 0x88 0xF0 on top, 0x0F 0x88 below. Each row
// is its first byte's eight pens and five of its second byte's, in every
// mode; the row's padding is zero.
TEST(RenderWindow, RowsTopFirstCutAtTheWidth) {
    WindowFile window = Loaded(WindowBody({0x88, 0xF0, 0x0F, 0x88}, 13, 2));
    ASSERT_TRUE(window.fits);
    for (int mode = 0; mode < 3; ++mode) {
        WindowPicture picture(13, 2);
        ASSERT_TRUE(picture.created);
        ASSERT_EQ(RenderWindow(&picture.bitmap, window, mode, BuiltInPaletteRecord()), 1);
        EXPECT_EQ(picture.Pens(0, 0, 8), kMarkedFirstPens[mode]) << mode;
        EXPECT_EQ(picture.Pens(0, 8, 5), First(kMarkedLine1Pens[mode], 5)) << mode;
        EXPECT_EQ(picture.Pens(1, 0, 8), kMarkedLastPens[mode]) << mode;
        EXPECT_EQ(picture.Pens(1, 8, 5), First(kMarkedFirstPens[mode], 5)) << mode;
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(picture.Pens(y, 13, 3), std::vector<int>(3, 0)) << mode << " row " << y;
    }
}

// Wider windows draw as the screen draws the same bytes at the start of its
// lines, up to the largest window, in every mode.
TEST(RenderWindow, DrawsAsTheScreenDrawsItsLines) {
    struct Shape {
        int32_t width;
        int32_t height;
    };
    for (Shape shape : {Shape{77, 9}, Shape{640, 200}, Shape{1024, 128}}) {
        Bytes rows = WindowRows(shape.width, shape.height);
        WindowFile window = Loaded(WindowBody(rows, uint16_t(shape.width), uint8_t(shape.height)));
        ASSERT_TRUE(window.fits) << shape.width;
        // The first 80 bytes of each of the first 200 rows, as screen lines.
        int32_t rowBytes = WindowRowBytes(shape.width);
        int32_t shown = std::min(rowBytes, kScreenLineBytes);
        Bytes image(kScreenImageSize, 0);
        for (int32_t y = 0; y < std::min(shape.height, kScreenLines); ++y)
            std::memcpy(&image[size_t(LineOffset(y))], &rows[size_t(y * rowBytes)], size_t(shown));
        for (int mode = 0; mode < 3; ++mode) {
            WindowPicture picture(shape.width, shape.height);
            IndexedBitmap screen;
            ASSERT_TRUE(picture.created &&
                        CreateIndexedBitmap(&screen, kPictureWidth, kPictureHeight, 8));
            ASSERT_EQ(RenderWindow(&picture.bitmap, window, mode, BuiltInPaletteRecord()), 1);
            RenderScreen(&screen, image.data(), mode, BuiltInPaletteRecord());
            int32_t compared = std::min(shape.width, kPictureWidth);
            for (int32_t y = 0; y < std::min(shape.height, kScreenLines); ++y) {
                if (std::memcmp(BitmapRow(&picture.bitmap, unsigned(y)),
                                BitmapRow(&screen, unsigned(y)), size_t(compared)) != 0) {
                    ADD_FAILURE() << shape.width << " x " << shape.height << ", mode " << mode
                                  << ", row " << y;
                    break;
                }
            }
            ReleaseIndexedBitmap(&screen);
        }
    }
}

// The palette's colours are the bitmap's.
TEST(RenderWindow, TakesThePalettesColours) {
    Bytes record = FixturePalette(0);
    WindowFile window = Loaded(SampleWindowBody(16, 4));
    WindowPicture picture(16, 4);
    ASSERT_EQ(RenderWindow(&picture.bitmap, window, 0,
                           PaletteRecord{record.data(), int32_t(record.size())}),
              1);
    for (unsigned pen = 0; pen < 16; ++pen) {
        const RGBQUAD& entry = BitmapColours(&picture.bitmap)[pen];
        EXPECT_EQ((Rgb{entry.rgbRed, entry.rgbGreen, entry.rgbBlue}), kFixtureColours[pen]) << pen;
    }
}

// Nothing is drawn of a window that does not fit, nor into a bitmap of another
// size than the window's.
TEST(RenderWindow, RefusesWhatItCannotDraw) {
    WindowFile window = Loaded(SampleWindowBody(16, 4));
    WindowFile refused = Loaded(WindowBody(WindowRows(16, 4), 16, 5));
    ASSERT_FALSE(refused.fits);
    struct Case {
        const char* name;
        const WindowFile& window;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"DoesNotFit", refused, 16, 4}, {"Narrower", window, 15, 4}, {"Wider", window, 17, 4},
        {"Shorter", window, 16, 3},     {"Taller", window, 16, 5},
    };
    for (const Case& c : cases) {
        WindowPicture picture(c.width, c.height);
        ASSERT_TRUE(picture.created) << c.name;
        EXPECT_EQ(RenderWindow(&picture.bitmap, c.window, 1, BuiltInPaletteRecord()), 0) << c.name;
        EXPECT_EQ(picture.Pens(0, 0, c.width), std::vector<int>(size_t(c.width), 0xAA)) << c.name;
    }
}

}  // namespace
