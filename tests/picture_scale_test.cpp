// The render command's outputs at other sizes: the stretch against the
// mapping written out here, thumbnails against area averages worked out here
// pixel by pixel.
#include "render/picture_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "stretch/nearest_sample.h"

namespace {

// A bitmap of noise: every pixel a random pen of 16 distinct colours.
struct NoiseBitmap {
    NoiseBitmap() {
        EXPECT_EQ(CreateIndexedBitmap(&bitmap, 640, 200, 8), 1);
        std::mt19937 random(7);
        for (unsigned pen = 0; pen < 16; ++pen)
            SetColourSlot(&bitmap, pen, uint8_t(pen * 17), uint8_t(255 - pen * 13),
                          uint8_t(pen * pen));
        for (unsigned y = 0; y < 200; ++y) {
            for (unsigned x = 0; x < 640; ++x) BitmapRow(&bitmap, y)[x] = uint8_t(random() % 16);
        }
    }
    ~NoiseBitmap() { ReleaseIndexedBitmap(&bitmap); }
    IndexedBitmap bitmap;
};

TEST(StretchPens, EveryPixelIsThePenUnderItsCentre) {
    NoiseBitmap noise;
    // 640 x 400 is every line doubled.
    const int32_t sizes[][2] = {{640, 400}, {640, 200}, {1, 1}, {960, 600}, {333, 777}, {17, 3}};
    for (const auto& size : sizes) {
        int32_t width = size[0];
        int32_t height = size[1];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ScaledPens scaled = StretchPens(&noise.bitmap, width, height);
        ASSERT_EQ(scaled.rowOf.size(), size_t(height));
        std::set<unsigned> sourceRows;
        for (int32_t y = 0; y < height; ++y) {
            // The source row and column under the centre, (d + 1/2) scaled.
            unsigned sy = unsigned(std::floor((y + 0.5) * 200.0 / height));
            sourceRows.insert(sy);
            ASSERT_LT(size_t(scaled.rowOf[size_t(y)]), scaled.rows.size());
            const std::vector<uint8_t>& row = scaled.rows[size_t(scaled.rowOf[size_t(y)])];
            ASSERT_EQ(row.size(), size_t(width));
            for (int32_t x = 0; x < width; ++x) {
                unsigned sx = unsigned(std::floor((x + 0.5) * 640.0 / width));
                ASSERT_EQ(row[size_t(x)], BitmapRow(&noise.bitmap, sy)[sx])
                    << "at " << x << ", " << y;
            }
        }
        // Output rows of one picture row share its one stretched copy.
        EXPECT_EQ(scaled.rows.size(), sourceRows.size());
    }
}

// The average colour over the area of thumbnail pixel (x, y), the picture being
// 640 x 400 with each line two tall, worked out in floating point.
double AreaAverage(const IndexedBitmap* bitmap, int32_t width, int32_t height, int32_t x, int32_t y,
                   int channel) {
    double left = x * 640.0 / width, right = (x + 1) * 640.0 / width;
    double top = y * 400.0 / height, bottom = (y + 1) * 400.0 / height;
    double sum = 0;
    for (int sy = int(top / 2); sy < 200 && sy * 2 < bottom; ++sy) {
        double rows = std::min(bottom, sy * 2.0 + 2) - std::max(top, sy * 2.0);
        if (rows <= 0) continue;
        for (int sx = int(left); sx < 640 && sx < right; ++sx) {
            double columns = std::min(right, sx + 1.0) - std::max(left, double(sx));
            if (columns <= 0) continue;
            const RGBQUAD& colour = BitmapColours(bitmap)[BitmapRow(bitmap, unsigned(sy))[sx]];
            int value = channel == 0   ? colour.rgbRed
                        : channel == 1 ? colour.rgbGreen
                                       : colour.rgbBlue;
            sum += rows * columns * value;
        }
    }
    return sum / ((right - left) * (bottom - top));
}

TEST(MakeThumbnail, EveryPixelIsTheAverageOfTheAreaItCovers) {
    NoiseBitmap noise;
    struct Case {
        int32_t side;
        int32_t height;
    };
    // At 640 nothing is shrunk: each picture line is two thumbnail lines.
    const Case cases[] = {{128, 80},   {16, 10},   {100, 63}, {256, 160},
                          {1024, 640}, {333, 208}, {640, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(ThumbnailHeight(c.side), c.height);
        RgbPicture thumbnail = MakeThumbnail(&noise.bitmap, c.side);
        ASSERT_EQ(thumbnail.width, c.side);
        ASSERT_EQ(thumbnail.height, c.height);
        int differences = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.side; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    double expected = AreaAverage(&noise.bitmap, c.side, c.height, x, y, channel);
                    int got =
                        thumbnail
                            .pixels[(size_t(y) * size_t(c.side) + size_t(x)) * 3 + size_t(channel)];
                    // Rounded to the nearest; a half may go either way.
                    if (std::abs(got - expected) > 0.5 + 1e-6 && ++differences <= 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << channel << " is "
                                      << got << ", not " << expected;
                }
            }
        }
    }
}

}  // namespace
