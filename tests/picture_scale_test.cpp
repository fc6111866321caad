// The render command's outputs at other sizes: the stretch against the
// mapping written out here, thumbnails against area averages worked out here
// pixel by pixel.
#include "render/picture_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "base/nearest_sample.h"

namespace {

// A bitmap of noise: every pixel a random pen of 16 distinct colours; a
// screen's 640 x 200, or a window's own size.
// With `pens`, that many distinct colours instead.
struct NoiseBitmap {
    explicit NoiseBitmap(int32_t width = 640, int32_t height = 200, unsigned pens = 16)
        : width(width), height(height) {
        EXPECT_EQ(CreateIndexedBitmap(&bitmap, width, height, 8), 1);
        std::mt19937 random(7);
        for (unsigned pen = 0; pen < pens; ++pen)
            SetColourSlot(&bitmap, pen, uint8_t(pen * 17), uint8_t(255 - pen * 13),
                          uint8_t(pen * pen));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                BitmapRow(&bitmap, unsigned(y))[x] = uint8_t(random() % pens);
        }
    }
    ~NoiseBitmap() { ReleaseIndexedBitmap(&bitmap); }
    IndexedBitmap bitmap;
    int32_t width;
    int32_t height;
};

TEST(StretchPens, EveryPixelIsThePenUnderItsCentre) {
    // 640 x 400 is every line of a screen doubled; the windows are stretched
    // from their own size.
    const int32_t pictures[][2] = {{640, 200}, {160, 50}, {13, 37}};
    const int32_t sizes[][2] = {{640, 400}, {640, 200}, {1, 1}, {960, 600}, {333, 777}, {17, 3}};
    for (const auto& picture : pictures) {
        NoiseBitmap noise(picture[0], picture[1]);
        for (const auto& size : sizes) {
            int32_t width = size[0];
            int32_t height = size[1];
            SCOPED_TRACE(std::to_string(noise.width) + "x" + std::to_string(noise.height) + " to " +
                         std::to_string(width) + "x" + std::to_string(height));
            ScaledPens scaled = StretchPens(&noise.bitmap, width, height);
            ASSERT_EQ(scaled.rowOf.size(), size_t(height));
            std::set<unsigned> sourceRows;
            for (int32_t y = 0; y < height; ++y) {
                // The source row and column under the centre, (d + 1/2) scaled.
                unsigned sy = unsigned(std::floor((y + 0.5) * noise.height / height));
                sourceRows.insert(sy);
                ASSERT_LT(size_t(scaled.rowOf[size_t(y)]), scaled.rows.size());
                const std::vector<uint8_t>& row = scaled.rows[size_t(scaled.rowOf[size_t(y)])];
                ASSERT_EQ(row.size(), size_t(width));
                for (int32_t x = 0; x < width; ++x) {
                    unsigned sx = unsigned(std::floor((x + 0.5) * noise.width / width));
                    ASSERT_EQ(row[size_t(x)], BitmapRow(&noise.bitmap, sy)[sx])
                        << "at " << x << ", " << y;
                }
            }
            // Output rows of one picture row share its one stretched copy.
            EXPECT_EQ(scaled.rows.size(), sourceRows.size());
        }
    }
}

// Channel `channel` (0 red, 1 green, 2 blue) of the colour of pixel (x, y).
int ChannelAt(const IndexedBitmap* bitmap, int32_t x, int32_t y, int channel) {
    const RGBQUAD& colour = BitmapColours(bitmap)[BitmapRow(bitmap, unsigned(y))[x]];
    return channel == 0 ? colour.rgbRed : channel == 1 ? colour.rgbGreen : colour.rgbBlue;
}

// The average colour over the area of thumbnail pixel (x, y), the picture
// (640 x 200 for a screen) being as tall again with each line two tall,
// worked out in floating point.
double AreaAverage(const NoiseBitmap& picture, int32_t width, int32_t height, int32_t x, int32_t y,
                   int channel) {
    const IndexedBitmap* bitmap = &picture.bitmap;
    double left = x * double(picture.width) / width,
           right = (x + 1) * double(picture.width) / width;
    double top = y * 2.0 * picture.height / height,
           bottom = (y + 1) * 2.0 * picture.height / height;
    double sum = 0;
    for (int sy = int(top / 2); sy < picture.height && sy * 2 < bottom; ++sy) {
        double rows = std::min(bottom, sy * 2.0 + 2) - std::max(top, sy * 2.0);
        if (rows <= 0) continue;
        for (int sx = int(left); sx < picture.width && sx < right; ++sx) {
            double columns = std::min(right, sx + 1.0) - std::max(left, double(sx));
            if (columns <= 0) continue;
            sum += rows * columns * ChannelAt(bitmap, sx, sy, channel);
        }
    }
    return sum / ((right - left) * (bottom - top));
}

// The same average in whole numbers, rounded to the nearest, a half up: each
// picture pixel weighs its overlap with the thumbnail pixel, measured in
// 1 / width of a picture pixel across and 1 / height of a picture line down
// (a line two tall), over the area of the thumbnail pixel in those units.
int ExactAreaAverage(const NoiseBitmap& picture, int32_t width, int32_t height, int32_t x,
                     int32_t y, int channel) {
    const IndexedBitmap* bitmap = &picture.bitmap;
    int64_t left = int64_t(x) * picture.width, right = left + picture.width;
    int64_t top = int64_t(y) * 2 * picture.height, bottom = top + 2 * picture.height;
    int64_t sum = 0;
    for (int32_t sy = int32_t(top / (2 * height)); sy < picture.height; ++sy) {
        int64_t lineTop = int64_t(sy) * 2 * height;
        if (lineTop >= bottom) break;
        int64_t rows = std::min(bottom, lineTop + 2 * height) - std::max(top, lineTop);
        if (rows <= 0) continue;
        for (int32_t sx = int32_t(left / width); sx < picture.width; ++sx) {
            int64_t pixelLeft = int64_t(sx) * width;
            if (pixelLeft >= right) break;
            int64_t columns = std::min(right, pixelLeft + width) - std::max(left, pixelLeft);
            if (columns <= 0) continue;
            sum += rows * columns * ChannelAt(bitmap, sx, sy, channel);
        }
    }
    int64_t area = (right - left) * (bottom - top);
    return int((sum + area / 2) / area);
}

// Checks that every pixel of `thumbnail` is the average colour of the area of
// `noise` it covers, and exactly that average rounded, a half up.
void ExpectAreaAverages(const NoiseBitmap& noise, const RgbPicture& thumbnail) {
    int differences = 0;
    for (int32_t y = 0; y < thumbnail.height; ++y) {
        for (int32_t x = 0; x < thumbnail.width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                double expected =
                    AreaAverage(noise, thumbnail.width, thumbnail.height, x, y, channel);
                int got = thumbnail.pixels[(size_t(y) * size_t(thumbnail.width) + size_t(x)) * 3 +
                                           size_t(channel)];
                // Rounded to the nearest; a half may go either way.
                if (std::abs(got - expected) > 0.5 + 1e-6 && ++differences <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") channel " << channel << " is "
                                  << got << ", not " << expected;
                int exact =
                    ExactAreaAverage(noise, thumbnail.width, thumbnail.height, x, y, channel);
                if (got != exact && ++differences <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") channel " << channel << " is "
                                  << got << ", not " << exact << " exactly";
            }
        }
    }
}

TEST(MakeThumbnail, EveryPixelIsTheAverageOfTheAreaItCovers) {
    NoiseBitmap noise;
    struct Case {
        int32_t side;
        int32_t height;
    };
    // At 640 nothing is shrunk: each picture line is two thumbnail lines.
    const Case cases[] = {{128, 80},  {16, 10},   {100, 63},  {256, 160}, {1024, 640},
                          {333, 208}, {640, 400}, {200, 125}, {320, 200}, {64, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(ThumbnailHeight(c.side), c.height);
        RgbPicture thumbnail = MakeThumbnail(&noise.bitmap, c.side);
        ASSERT_EQ(thumbnail.width, c.side);
        ASSERT_EQ(thumbnail.height, c.height);
        ExpectAreaAverages(noise, thumbnail);
    }
}

// Every colour of an 8-bit table, and pictures of sides with no common
// divisor with the thumbnail's, whose sums take 32 bits a channel and, the
// last, 64.
TEST(MakeThumbnail, EveryPenAndLargeSums) {
    struct Case {
        int32_t width;
        int32_t lines;
        unsigned pens;
        int32_t side;
    };
    const Case cases[] = {{640, 200, 256, 256},
                          {640, 200, 256, 100},
                          {9000, 3, 16, 64},
                          {641, 199, 16, 333},
                          {4099, 2111, 16, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.lines) + " in " +
                     std::to_string(c.pens) + " pens at " + std::to_string(c.side));
        NoiseBitmap noise(c.width, c.lines, c.pens);
        ExpectAreaAverages(noise, MakeThumbnail(&noise.bitmap, c.side));
    }
}

// Makes `noise` noise in runs, as pictures have them: each pen held for 1 to
// 12 pixels, and a third of the rows the same as the row above.
void PutRuns(NoiseBitmap* noise) {
    std::mt19937 random(11);
    for (int32_t y = 0; y < noise->height; ++y) {
        uint8_t* row = BitmapRow(&noise->bitmap, unsigned(y));
        if (y > 0 && random() % 3 == 0) {
            std::memcpy(row, BitmapRow(&noise->bitmap, unsigned(y - 1)), size_t(noise->width));
            continue;
        }
        for (int32_t x = 0; x < noise->width;) {
            uint8_t pen = uint8_t(random() % 16);
            int32_t end = std::min(noise->width, x + 1 + int32_t(random() % 12));
            for (; x < end; ++x) row[x] = pen;
        }
    }
}

// Pens in runs and rows repeated, whose columns and rows take the sums of a
// run's one pen and of the row above, at more sizes than the plans of
// thumbnails are kept for, twice, so that each plan is taken again after
// others.
TEST(MakeThumbnail, RunsOfOnePenAndRepeatedRowsAtSizesTakenInTurn) {
    NoiseBitmap screen, window(160, 50);
    PutRuns(&screen);
    PutRuns(&window);
    const int32_t sides[] = {256, 100, 16, 333, 128, 1024};
    for (int round = 0; round < 2; ++round) {
        for (int32_t side : sides) {
            SCOPED_TRACE(std::to_string(side) + " in round " + std::to_string(round));
            ExpectAreaAverages(screen, MakeThumbnail(&screen.bitmap, side));
            ExpectAreaAverages(window, MakeThumbnail(&window.bitmap, side));
        }
    }
}

// A window's thumbnail is in its own shape, W : 2H, the longer side the one
// asked for and the shorter rounded to the nearest, never below 1.
TEST(MakeThumbnail, WindowsInTheirOwnShape) {
    struct Case {
        int32_t width;  // the window's
        int32_t lines;
        int32_t side;
        ThumbnailShape shape;
    };
    const Case cases[] = {
        {160, 50, 64, {64, 40}},     {16, 100, 64, {5, 64}},     {13, 37, 100, {18, 100}},
        {1024, 128, 128, {128, 32}}, {1, 1, 16, {8, 16}},        {1, 255, 16, {1, 16}},
        {640, 1, 64, {64, 1}},       {8, 4, 1024, {1024, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.lines) + " at " +
                     std::to_string(c.side));
        ThumbnailShape shape = ThumbnailSize(c.width, c.lines, c.side);
        EXPECT_EQ(shape.width, c.shape.width);
        EXPECT_EQ(shape.height, c.shape.height);
        NoiseBitmap noise(c.width, c.lines);
        RgbPicture thumbnail = MakeThumbnail(&noise.bitmap, c.side);
        ASSERT_EQ(thumbnail.width, c.shape.width);
        ASSERT_EQ(thumbnail.height, c.shape.height);
        ExpectAreaAverages(noise, thumbnail);
    }
}

}  // namespace
