#include "render/picture_scale.h"

#include <algorithm>
#include <climits>

#include "stretch/nearest_sample.h"

namespace {

// The CPC's monitor shows the 200 lines in the height of 400 square pixels.
constexpr int32_t kLineHeight = 2;

// The share of each source pixel in each destination pixel along one side:
// source pixel s covers [s * scale, (s + 1) * scale) of a side `count * scale`
// long, destination pixel d covers [d, d + 1) times that length over `dest`.
// Measured in units of 1 / dest, every share is a whole number and each
// destination pixel's shares add up to count * scale.
struct Share {
    int32_t source;
    int64_t weight;
};

std::vector<std::vector<Share>> AreaShares(int32_t count, int32_t scale, int32_t dest) {
    int64_t length = int64_t(count) * scale;
    std::vector<std::vector<Share>> shares(static_cast<size_t>(dest));
    for (int32_t d = 0; d < dest; ++d) {
        int64_t low = int64_t(d) * length;  // in units of 1 / dest
        int64_t high = low + length;
        for (int64_t s = low / (int64_t(scale) * dest); s < count; ++s) {
            int64_t sourceLow = s * scale * dest;
            int64_t sourceHigh = sourceLow + int64_t(scale) * dest;
            if (sourceLow >= high) break;
            int64_t overlap = std::min(high, sourceHigh) - std::max(low, sourceLow);
            if (overlap > 0) shares[size_t(d)].push_back(Share{int32_t(s), overlap});
        }
    }
    return shares;
}

}  // namespace

ScaledPens StretchPens(const IndexedBitmap* bitmap, int32_t width, int32_t height) {
    ScaledPens scaled{width, height, {}, {}};
    std::vector<int32_t> sourceColumn(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        sourceColumn[size_t(x)] = int32_t(NearestSourceIndex(x, kPictureWidth, width));
    // Picture rows are taken in order, so an output row shares the last
    // stretched row whenever it takes the same picture row.
    int32_t lastSource = -1;
    for (int32_t y = 0; y < height; ++y) {
        int32_t source = int32_t(NearestSourceIndex(y, kPictureHeight, height));
        if (source != lastSource) {
            const uint8_t* row = BitmapRow(bitmap, unsigned(source));
            std::vector<uint8_t> stretched(static_cast<size_t>(width));
            for (int32_t x = 0; x < width; ++x) stretched[size_t(x)] = row[sourceColumn[size_t(x)]];
            scaled.rows.push_back(std::move(stretched));
            lastSource = source;
        }
        scaled.rowOf.push_back(int32_t(scaled.rows.size()) - 1);
    }
    return scaled;
}

int32_t ThumbnailHeight(int32_t side) {
    int64_t shapeHeight = int64_t(kPictureHeight) * kLineHeight;
    return int32_t((int64_t(side) * shapeHeight * 2 + kPictureWidth) / (2 * kPictureWidth));
}

RgbPicture MakeThumbnail(const IndexedBitmap* bitmap, int32_t side) {
    int32_t width = side;
    int32_t height = ThumbnailHeight(side);
    std::vector<std::vector<Share>> columns = AreaShares(kPictureWidth, 1, width);
    std::vector<std::vector<Share>> lines = AreaShares(kPictureHeight, kLineHeight, height);
    const RGBQUAD* colours = BitmapColours(bitmap);

    // Each picture row's colours summed over every output column's shares.
    // A column's shares add up to the picture's width and a line's to its
    // height in square pixels, so no sum exceeds 640 x 400 x 255: 32 bits hold
    // every one.
    constexpr int64_t area = int64_t(kPictureWidth) * (int64_t(kPictureHeight) * kLineHeight);
    static_assert(area * 255 + area / 2 <= INT32_MAX);
    size_t rowLength = size_t(width) * 3;
    std::vector<int32_t> rowSums(size_t(kPictureHeight) * rowLength);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        const uint8_t* row = BitmapRow(bitmap, unsigned(y));
        int32_t* sums = rowSums.data() + size_t(y) * rowLength;
        for (int32_t x = 0; x < width; ++x) {
            int32_t red = 0, green = 0, blue = 0;
            for (const Share& share : columns[size_t(x)]) {
                const RGBQUAD& colour = colours[row[share.source]];
                int32_t weight = int32_t(share.weight);
                red += weight * colour.rgbRed;
                green += weight * colour.rgbGreen;
                blue += weight * colour.rgbBlue;
            }
            sums[3 * x] = red;
            sums[3 * x + 1] = green;
            sums[3 * x + 2] = blue;
        }
    }

    RgbPicture thumbnail{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    // Each output row: the row sums of its picture rows added up by their
    // shares, a whole row at a time.
    std::vector<int32_t> sums(rowLength);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (const Share& share : lines[size_t(y)]) {
            const int32_t* row = rowSums.data() + size_t(share.source) * rowLength;
            int32_t weight = int32_t(share.weight);
            for (size_t i = 0; i < rowLength; ++i) sums[i] += weight * row[i];
        }
        uint8_t* out = thumbnail.pixels.data() + size_t(y) * rowLength;
        for (size_t i = 0; i < rowLength; ++i)
            out[i] = uint8_t((sums[i] + int32_t(area / 2)) / int32_t(area));
    }
    return thumbnail;
}
