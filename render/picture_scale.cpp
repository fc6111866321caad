#include "render/picture_scale.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "base/nearest_sample.h"

namespace {

// The CPC's monitor shows the 200 lines in the height of 400 square pixels.
constexpr int32_t kLineHeight = 2;

// The share of each source pixel in each destination pixel along one side:
// source pixel s covers [s * scale, (s + 1) * scale) of a side `count * scale`
// long, destination pixel d covers [d, d + 1) times that length over `dest`.
// Measured in units of 1 / dest, every share is a whole number and each
// destination pixel's shares add up to count * scale. The shares of all
// destination pixels lie in one array, d's from first[d] to first[d + 1], on
// consecutive source pixels.
struct Share {
    int32_t source;
    int64_t weight;
};

struct AreaShares {
    std::vector<size_t> first;
    std::vector<Share> shares;

    AreaShares(int32_t count, int32_t scale, int32_t dest) : first{0} {
        int64_t length = int64_t(count) * scale;
        for (int32_t d = 0; d < dest; ++d) {
            int64_t low = int64_t(d) * length;  // in units of 1 / dest
            int64_t high = low + length;
            for (int64_t s = low / (int64_t(scale) * dest); s < count; ++s) {
                int64_t sourceLow = s * scale * dest;
                int64_t sourceHigh = sourceLow + int64_t(scale) * dest;
                if (sourceLow >= high) break;
                int64_t overlap = std::min(high, sourceHigh) - std::max(low, sourceLow);
                if (overlap > 0) shares.push_back(Share{int32_t(s), overlap});
            }
            first.push_back(shares.size());
        }
    }

    // How many shares destination pixel d has.
    size_t CountOf(int32_t d) const { return first[size_t(d) + 1] - first[size_t(d)]; }
};

// floor(n / divisor) for every n below 2^31, as a multiply and a shift: the
// divisor's reciprocal rounded up, with enough bits that the rounding never
// reaches the integer part (Granlund and Montgomery's division by invariant
// integers). A thumbnail divides every one of its sums by the same area.
class ExactDivider {
public:
    explicit ExactDivider(uint32_t divisor)
        : shift_(31 + std::bit_width(divisor - 1)),
          multiplier_(((uint64_t(1) << shift_) + divisor - 1) / divisor) {}
    uint32_t operator()(uint32_t n) const { return uint32_t(n * multiplier_ >> shift_); }

private:
    int shift_;
    uint64_t multiplier_;  // at most 2^32, so n x multiplier stays below 2^63
};

// Fills `thumbnail` (its size set) with the average colour of the area of the
// bitmap that each of its pixels covers, summing in `Sum`, which holds
// `area` x 255; `divide` divides a sum by the area.
template <typename Sum, typename Divide>
void AverageAreas(const IndexedBitmap* bitmap, int64_t area, Divide divide, RgbPicture* thumbnail) {
    int32_t width = thumbnail->width;
    AreaShares columns(BitmapWidth(bitmap), 1, width);
    AreaShares lines(BitmapHeight(bitmap), kLineHeight, thumbnail->height);
    const RGBQUAD* colours = BitmapColours(bitmap);
    size_t rowLength = size_t(width) * 3;

    // Picture rows' colours summed over every output column's shares, made
    // when an output row first needs them. An output row takes a run of
    // consecutive picture rows, and the next one starts where it ends or
    // after, so a ring of as many rows as the longest run keeps every row
    // until the last output row that takes it is done: each is summed once,
    // and the sums stay in the cache.
    size_t ringRows = 1;
    for (int32_t y = 0; y < thumbnail->height; ++y) ringRows = std::max(ringRows, lines.CountOf(y));
    std::vector<Sum> ring(ringRows * rowLength);
    std::vector<int32_t> ringHolds(ringRows, -1);
    auto rowSums = [&](int32_t y) {
        size_t slot = size_t(y) % ringRows;
        Sum* sums = ring.data() + slot * rowLength;
        if (ringHolds[slot] == y) return sums;
        ringHolds[slot] = y;
        const uint8_t* row = BitmapRow(bitmap, unsigned(y));
        for (int32_t x = 0; x < width; ++x) {
            Sum red = 0, green = 0, blue = 0;
            for (size_t k = columns.first[size_t(x)]; k < columns.first[size_t(x) + 1]; ++k) {
                const Share& share = columns.shares[k];
                const RGBQUAD& colour = colours[row[share.source]];
                Sum weight = Sum(share.weight);
                red += weight * colour.rgbRed;
                green += weight * colour.rgbGreen;
                blue += weight * colour.rgbBlue;
            }
            sums[3 * x] = red;
            sums[3 * x + 1] = green;
            sums[3 * x + 2] = blue;
        }
        return sums;
    };

    // Each output row: the row sums of its picture rows added up by their
    // shares, a whole row at a time.
    std::vector<Sum> sums(rowLength);
    for (int32_t y = 0; y < thumbnail->height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (size_t k = lines.first[size_t(y)]; k < lines.first[size_t(y) + 1]; ++k) {
            const Share& share = lines.shares[k];
            const Sum* row = rowSums(share.source);
            Sum weight = Sum(share.weight);
            for (size_t i = 0; i < rowLength; ++i) sums[i] += weight * row[i];
        }
        uint8_t* out = thumbnail->pixels.data() + size_t(y) * rowLength;
        for (size_t i = 0; i < rowLength; ++i) out[i] = uint8_t(divide(sums[i] + Sum(area / 2)));
    }
}

}  // namespace

ScaledPens StretchPens(const IndexedBitmap* bitmap, int32_t width, int32_t height) {
    ScaledPens scaled{width, height, {}, {}};
    int32_t pictureWidth = BitmapWidth(bitmap);
    int32_t pictureHeight = BitmapHeight(bitmap);
    std::vector<int32_t> sourceColumn(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
        sourceColumn[size_t(x)] = int32_t(NearestSourceIndex(x, pictureWidth, width));
    // Picture rows are taken in order, so an output row shares the last
    // stretched row whenever it takes the same picture row.
    int32_t lastSource = -1;
    for (int32_t y = 0; y < height; ++y) {
        int32_t source = int32_t(NearestSourceIndex(y, pictureHeight, height));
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

ThumbnailShape ThumbnailSize(int32_t width, int32_t lines, int32_t side) {
    int64_t shapeWidth = std::max(width, 1);
    int64_t shapeHeight = int64_t(std::max(lines, 1)) * kLineHeight;
    // The shorter side, `side` times shorter / longer rounded to the nearest.
    auto shorter = [side](int64_t length, int64_t longer) {
        return int32_t(std::max<int64_t>((side * length * 2 + longer) / (2 * longer), 1));
    };
    if (shapeWidth >= shapeHeight) return ThumbnailShape{side, shorter(shapeHeight, shapeWidth)};
    return ThumbnailShape{shorter(shapeWidth, shapeHeight), side};
}

int32_t ThumbnailHeight(int32_t side) {
    return ThumbnailSize(kPictureWidth, kPictureHeight, side).height;
}

RgbPicture MakeThumbnail(const IndexedBitmap* bitmap, int32_t side) {
    int32_t pictureWidth = BitmapWidth(bitmap);
    int32_t pictureHeight = BitmapHeight(bitmap);
    ThumbnailShape shape = ThumbnailSize(pictureWidth, pictureHeight, side);
    RgbPicture thumbnail{shape.width, shape.height,
                         std::vector<uint8_t>(size_t(shape.width) * size_t(shape.height) * 3)};
    // A column's shares add up to the picture's width and a line's to its
    // height in square pixels, so no sum exceeds the area times 255: 32 bits
    // hold every sum of a screen (640 x 400) and of the largest window, 64
    // bits those of any larger bitmap.
    int64_t area = int64_t(pictureWidth) * (int64_t(pictureHeight) * kLineHeight);
    if (area * 255 + area / 2 <= INT32_MAX)
        AverageAreas<int32_t>(bitmap, area, ExactDivider(uint32_t(area)), &thumbnail);
    else
        AverageAreas<int64_t>(
            bitmap, area, [area](int64_t sum) { return sum / area; }, &thumbnail);
    return thumbnail;
}
