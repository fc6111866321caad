#include "render/picture_scale.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <cstddef>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// floor(n / divisor) for every n below 2^Bits, as a multiply and a shift: the
// divisor's reciprocal rounded up, with enough bits that the rounding never
// reaches the integer part (Granlund and Montgomery's division by invariant
// integers). A thumbnail divides every one of its sums by the same area. Below
// 2^15, the multiply stays within 32 bits, so that whole rows of sums are
// divided a vector at a time.
template <int Bits>
class ExactDivider {
public:
    typedef std::conditional_t<(Bits <= 15), uint32_t, uint64_t> Product;
    explicit ExactDivider(uint32_t divisor)
        : shift_(Bits + std::bit_width(divisor - 1)),
          multiplier_(Product(((uint64_t(1) << shift_) + divisor - 1) / divisor)) {}
    uint32_t operator()(uint32_t n) const { return uint32_t(Product(n) * multiplier_ >> shift_); }

private:
    int shift_;
    Product multiplier_;  // at most 2^Bits + 1, so n x multiplier stays below 2^(2 Bits + 1)
};

// The same division for every n up to `highest`, below 2^15, by a divisor
// from 2 on, with a 16-bit multiplier: the high half of a 16 by 16-bit
// product, which vector units make eight at a time, shifted. Its bits are
// raised to at least 16 less the divisor's, so that the shift is never
// negative, which keeps the multiplier below 2^16.
class HalfDivider {
public:
    HalfDivider(uint32_t divisor, uint32_t highest)
        : shift_(std::max(std::bit_width(highest), 16 - std::bit_width(divisor - 1)) +
                 std::bit_width(divisor - 1) - 16),
          multiplier_(uint16_t(((uint64_t(1) << (shift_ + 16)) + divisor - 1) / divisor)) {}
    uint32_t operator()(uint16_t n) const {
        return uint32_t(uint16_t((uint32_t(n) * multiplier_) >> 16) >> shift_);
    }
    int Shift() const { return shift_; }
    uint16_t Multiplier() const { return multiplier_; }

private:
    int shift_;
    uint16_t multiplier_;
};

// A side's shares divided by the greatest divisor they have in common, which
// leaves every average as it is: with S the sum of a pixel's weighed colours
// and A the sum of its weights, the average rounded to the nearest, a half up,
// floor((S + floor(A / 2)) / A), is floor((2S + A) / 2A) (when A is odd, 2S + A
// is odd, so no multiple of 2A lies between the two), which a common factor of
// S and A does not change. Returns the shares' sum for a pixel, the side's
// length over the divisor.
int64_t Reduce(AreaShares* side, int64_t length) {
    int64_t divisor = 0;
    for (const Share& share : side->shares) divisor = std::gcd(divisor, share.weight);
    if (divisor <= 1) return length;
    for (Share& share : side->shares) share.weight /= divisor;
    return length / divisor;
}

// The shares of every output column, each column's padded with shares of
// weight 0 to as many as the column with the most has, on the consecutive
// picture pixels from start[x], moved back where the row would end before
// them: column x's weights are `perColumn` entries from x * perColumn.
struct ColumnPlan {
    ColumnPlan(const AreaShares& columns, int32_t width, int32_t count) : perColumn(1) {
        for (int32_t x = 0; x < width; ++x) perColumn = std::max(perColumn, columns.CountOf(x));
        for (size_t k = columns.first[0]; k < columns.first[1]; ++k)
            total += uint64_t(columns.shares[k].weight);
        for (int32_t x = 0; x < width; ++x) {
            size_t first = columns.first[size_t(x)];
            int32_t from = std::min(columns.shares[first].source, count - int32_t(perColumn));
            start.push_back(from);
            for (size_t k = 0; k < perColumn; ++k) weights.push_back(0);
            for (size_t k = first; k < columns.first[size_t(x) + 1]; ++k)
                weights[size_t(x) * perColumn + size_t(columns.shares[k].source - from)] =
                    uint32_t(columns.shares[k].weight);
        }
    }
    size_t perColumn;
    uint64_t total = 0;  // the weights of a column
    std::vector<int32_t> start;
    std::vector<uint32_t> weights;
};

// A colour's red, green and blue in one 64-bit word, `Bits` apart, so that
// one multiply and one add weigh and sum all three: while a pixel's weights
// add up to less than 2^Bits / 255, no channel's sum reaches the next. Sums
// kept in 16-bit cells take 16 bits a channel: where the machine is little-
// endian, the word's four 16-bit lanes are then the cells of red, green and
// blue as a row has them, and one 8-byte store writes a column's three sums
// (the fourth lane, 0, lands on the next column's red, written after it, or
// on the cell that ends the row).
template <typename Cell>
struct Lanes {
    static constexpr int kBits = sizeof(Cell) == 2 ? 16 : 21;
    static constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    static constexpr bool kStoredWhole = kBits == 16 && std::endian::native == std::endian::little;

    static uint64_t Pack(const RGBQUAD& colour) {
        return uint64_t(colour.rgbRed) | uint64_t(colour.rgbGreen) << kBits |
               uint64_t(colour.rgbBlue) << (2 * kBits);
    }
    // Writes a column's three sums from `sum` at `cells`, which has room for
    // four.
    static void Store(uint64_t sum, Cell* cells) {
        if constexpr (kStoredWhole) {
            std::memcpy(cells, &sum, sizeof sum);
        } else {
            cells[0] = Cell(sum & kMask);
            cells[1] = Cell(sum >> kBits & kMask);
            cells[2] = Cell(sum >> (2 * kBits));
        }
    }
};

// The largest sum of packed colours.
constexpr uint64_t kLaneMask = Lanes<uint32_t>::kMask;

// The row sums of picture row `row` for every output column of `plan`, each
// channel in its `Cell`, as the output row has its bytes, and one cell more
// after them: each column's `perColumn` (N when it is not 0) pens from its
// start weighed and summed in packed colours. A column that lies inside a run
// of one pen, as most do, takes that pen's packed colour times the weights'
// sum from `uniform`.
template <size_t N, typename Cell>
void SumRow(const uint8_t* row, const uint64_t* packed, const uint64_t* uniform,
            const ColumnPlan& plan, int32_t width, Cell* sums) {
    const uint32_t* weights = plan.weights.data();
    const int32_t* start = plan.start.data();
    size_t n = N != 0 ? N : plan.perColumn;
    for (int32_t x = 0; x < width; ++x, weights += n, sums += 3) {
        const uint8_t* pens = row + start[x];
        uint64_t sum = 0;
        if constexpr (N != 0) {
            bool onePen = true;
            for (size_t k = 1; k < N; ++k) onePen &= pens[k] == pens[0];
            if (onePen) {
                Lanes<Cell>::Store(uniform[pens[0]], sums);
                continue;
            }
            for (size_t k = 0; k < N; ++k) sum += weights[k] * packed[pens[k]];
        } else {
            for (size_t k = 0; k < n; ++k) sum += weights[k] * packed[pens[k]];
        }
        Lanes<Cell>::Store(sum, sums);
    }
}

// Picture rows' sums of `rowLength` cells, made when an output row first
// needs them. An output row takes a run of consecutive picture rows, and the
// next one starts where it ends or after, so a ring of as many rows as the
// longest run keeps every row until the last output row that takes it is done:
// each is summed once, and the sums stay in the cache.
template <typename Cell>
class RowSums {
public:
    RowSums(const AreaShares& lines, int32_t height, size_t rowLength) : rowLength_(rowLength) {
        size_t rows = 1;
        for (int32_t y = 0; y < height; ++y) rows = std::max(rows, lines.CountOf(y));
        // Each row with one cell more after it, which its last sums may write.
        ring_.resize(rows * (rowLength + 1));
        holds_.assign(rows, -1);
    }

    // Picture row y's sums, which `sum` makes into the cells it is given
    // unless the ring holds them.
    template <typename Sum>
    const Cell* Of(int32_t y, const Sum& sum) {
        size_t slot = size_t(y) % holds_.size();
        Cell* cells = ring_.data() + slot * (rowLength_ + 1);
        if (holds_[slot] != y) {
            holds_[slot] = y;
            sum(cells);
        }
        return cells;
    }

private:
    size_t rowLength_;
    std::vector<Cell> ring_;
    std::vector<int32_t> holds_;
};

// One output row from N picture rows' sums and their weights: each channel's
// weighed sum, with `half`, divided; in a loop that the compiler makes a
// vector loop, its rows held apart from the output.
template <size_t N, typename Cell, typename Divide>
void WriteRow(const Cell* const* rows, const Cell* weights, Cell half, size_t length, Divide divide,
              uint8_t* __restrict out) {
    const Cell* taken[N];
    Cell weight[N];
    for (size_t j = 0; j < N; ++j) {
        taken[j] = rows[j];
        weight[j] = weights[j];
    }
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen cells at a time where the divider is a 16-bit multiplier, which
    // the compiler's own vector loop takes through 32 bits: the same sums,
    // the high halves of the same products (pmulhuw), the same shift.
    if constexpr (std::is_same_v<Cell, uint16_t> && std::is_same_v<Divide, HalfDivider>) {
        __m128i multiplier = _mm_set1_epi16(int16_t(divide.Multiplier()));
        __m128i shift = _mm_cvtsi32_si128(divide.Shift());
        __m128i halves = _mm_set1_epi16(int16_t(half));
        __m128i weighs[N];
        for (size_t j = 0; j < N; ++j) weighs[j] = _mm_set1_epi16(int16_t(weight[j]));
        for (; i + 16 <= length; i += 16) {
            __m128i low = halves, high = halves;
            for (size_t j = 0; j < N; ++j) {
                const __m128i* from = reinterpret_cast<const __m128i*>(taken[j] + i);
                low = _mm_add_epi16(low, _mm_mullo_epi16(weighs[j], _mm_loadu_si128(from)));
                high = _mm_add_epi16(high, _mm_mullo_epi16(weighs[j], _mm_loadu_si128(from + 1)));
            }
            low = _mm_srl_epi16(_mm_mulhi_epu16(low, multiplier), shift);
            high = _mm_srl_epi16(_mm_mulhi_epu16(high, multiplier), shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        }
    }
#endif
    for (; i < length; ++i) {
        Cell sum = half;
        for (size_t j = 0; j < N; ++j) sum = Cell(sum + weight[j] * taken[j][i]);
        out[i] = uint8_t(divide(sum));
    }
}

// Fills `thumbnail` (its size set) with the average colour of the area of the
// bitmap that each of its pixels covers, from the shares of its columns and
// lines, whose weights add up to `area` for each pixel. Each picture row is
// summed over every output column once, in packed colours, then each output
// row adds up the row sums of its picture rows by their shares, in `Cell`s,
// which hold area x 255 plus half the area, and divides them by `divide`.
template <typename Cell, typename Divide>
void AverageAreas(const IndexedBitmap* bitmap, const ColumnPlan& plan, const AreaShares& lines,
                  uint32_t area, Divide divide, RgbPicture* thumbnail) {
    int32_t width = thumbnail->width;
    const RGBQUAD* colours = BitmapColours(bitmap);
    // The table has room for 256 colours at 8 bits per pixel, 16 below.
    int tableColours = bitmap->info->bmiHeader.biBitCount >= 8 ? 256 : 16;
    uint64_t packed[256] = {};
    uint64_t uniform[256] = {};
    for (int pen = 0; pen < tableColours; ++pen) {
        packed[pen] = Lanes<Cell>::Pack(colours[pen]);
        uniform[pen] = plan.total * packed[pen];
    }
    auto sumRow = [&](const uint8_t* row, Cell* sums) {
        switch (plan.perColumn) {
            case 1:
                return SumRow<1>(row, packed, uniform, plan, width, sums);
            case 2:
                return SumRow<2>(row, packed, uniform, plan, width, sums);
            case 3:
                return SumRow<3>(row, packed, uniform, plan, width, sums);
            case 4:
                return SumRow<4>(row, packed, uniform, plan, width, sums);
            case 5:
                return SumRow<5>(row, packed, uniform, plan, width, sums);
            case 6:
                return SumRow<6>(row, packed, uniform, plan, width, sums);
            default:
                return SumRow<0>(row, packed, uniform, plan, width, sums);
        }
    };

    // Each picture row's sums, channel by channel in `Cell`s, as the output
    // row has its bytes. A picture row the same as the last one summed (a
    // screen's flat areas and repeated lines) takes its sums.
    size_t rowLength = size_t(width) * 3;
    RowSums<Cell> rows(lines, thumbnail->height, rowLength);
    const uint8_t* lastRow = nullptr;
    const Cell* lastSums = nullptr;
    size_t rowBytes = size_t(BitmapWidth(bitmap));
    auto rowSums = [&](int32_t y) {
        return rows.Of(y, [&](Cell* sums) {
            const uint8_t* row = BitmapRow(bitmap, unsigned(y));
            if (lastRow != nullptr && std::memcmp(row, lastRow, rowBytes) == 0) {
                if (sums != lastSums) std::memcpy(sums, lastSums, rowLength * sizeof *sums);
            } else {
                sumRow(row, sums);
            }
            lastRow = row;
            lastSums = sums;
        });
    };

    // Each output row: the row sums of its picture rows added up by their
    // shares, with half the area, and divided by the area.
    std::vector<const Cell*> rowsTaken;
    std::vector<Cell> weights;
    Cell half = Cell(area / 2);
    for (int32_t y = 0; y < thumbnail->height; ++y) {
        rowsTaken.clear();
        weights.clear();
        for (size_t k = lines.first[size_t(y)]; k < lines.first[size_t(y) + 1]; ++k) {
            rowsTaken.push_back(rowSums(lines.shares[k].source));
            weights.push_back(Cell(lines.shares[k].weight));
        }
        uint8_t* out = thumbnail->pixels.data() + size_t(y) * rowLength;
        switch (rowsTaken.size()) {
            case 1:
                WriteRow<1>(rowsTaken.data(), weights.data(), half, rowLength, divide, out);
                break;
            case 2:
                WriteRow<2>(rowsTaken.data(), weights.data(), half, rowLength, divide, out);
                break;
            case 3:
                WriteRow<3>(rowsTaken.data(), weights.data(), half, rowLength, divide, out);
                break;
            default:
                for (size_t i = 0; i < rowLength; ++i) {
                    Cell sum = half;
                    for (size_t j = 0; j < rowsTaken.size(); ++j)
                        sum = Cell(sum + weights[j] * rowsTaken[j][i]);
                    out[i] = uint8_t(divide(sum));
                }
        }
    }
}

// The same average for pictures whose weights add up to too much for packed
// colours, each channel summed on its own in `Sum`, which holds `area` x 255;
// `divide` divides a sum by the area.
template <typename Sum, typename Divide>
void AverageAreasByChannel(const IndexedBitmap* bitmap, const AreaShares& columns,
                           const AreaShares& lines, int64_t area, Divide divide,
                           RgbPicture* thumbnail) {
    int32_t width = thumbnail->width;
    const RGBQUAD* colours = BitmapColours(bitmap);
    size_t rowLength = size_t(width) * 3;
    RowSums<Sum> rows(lines, thumbnail->height, rowLength);
    auto rowSums = [&](int32_t y) {
        return rows.Of(y, [&](Sum* sums) {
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
        });
    };
    std::vector<Sum> sums(rowLength);
    for (int32_t y = 0; y < thumbnail->height; ++y) {
        std::fill(sums.begin(), sums.end(), Sum(area / 2));
        for (size_t k = lines.first[size_t(y)]; k < lines.first[size_t(y) + 1]; ++k) {
            const Share& share = lines.shares[k];
            const Sum* row = rowSums(share.source);
            Sum weight = Sum(share.weight);
            for (size_t i = 0; i < rowLength; ++i) sums[i] += weight * row[i];
        }
        uint8_t* out = thumbnail->pixels.data() + size_t(y) * rowLength;
        for (size_t i = 0; i < rowLength; ++i) out[i] = uint8_t(divide(sums[i]));
    }
}

// What a thumbnail of a picture of one size takes from its size alone: the
// shares of its columns and lines, reduced, their area, and the plan of its
// columns. Every picture of a run is usually of one size, so the last few
// plans are kept, for every thread of the run, and each is made once.
struct ThumbnailPlan {
    ThumbnailPlan(int32_t pictureWidth, int32_t pictureHeight, ThumbnailShape shape)
        : pictureWidth(pictureWidth),
          pictureHeight(pictureHeight),
          shape(shape),
          columns(pictureWidth, 1, shape.width),
          lines(pictureHeight, kLineHeight, shape.height),
          area(Reduce(&columns, pictureWidth) *
               Reduce(&lines, int64_t(pictureHeight) * kLineHeight)),
          plan(columns, shape.width, pictureWidth) {}

    int32_t pictureWidth;
    int32_t pictureHeight;
    ThumbnailShape shape;
    AreaShares columns;
    AreaShares lines;
    int64_t area;
    ColumnPlan plan;
};

constexpr size_t kKeptPlans = 4;

std::shared_ptr<const ThumbnailPlan> PlanFor(int32_t pictureWidth, int32_t pictureHeight,
                                             ThumbnailShape shape) {
    // Never destroyed, so that no thread finds them gone as the program ends.
    static std::mutex* lock = new std::mutex;
    static auto* kept = new std::vector<std::shared_ptr<const ThumbnailPlan>>;
    auto fits = [&](const std::shared_ptr<const ThumbnailPlan>& plan) {
        return plan->pictureWidth == pictureWidth && plan->pictureHeight == pictureHeight &&
               plan->shape.width == shape.width && plan->shape.height == shape.height;
    };
    {
        std::lock_guard<std::mutex> hold(*lock);
        for (const auto& plan : *kept)
            if (fits(plan)) return plan;
    }
    auto made = std::make_shared<const ThumbnailPlan>(pictureWidth, pictureHeight, shape);
    std::lock_guard<std::mutex> hold(*lock);
    if (kept->size() == kKeptPlans) kept->erase(kept->begin());
    kept->push_back(made);
    return made;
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
    // height in square pixels, each over their common divisor, so no sum
    // exceeds the area times 255 (and half the area). A screen's usual
    // thumbnails (128, 256, 512 and 1,024 wide) have an area of 25 in those
    // units: their sums take 16 bits a channel, and their pixels are divided
    // eight at a time. Sums below 2^21 go in packed colours and 32 bits a
    // channel; 32 bits hold every other sum of a screen (640 x 400) and of the
    // largest window, 64 bits those of any larger bitmap.
    std::shared_ptr<const ThumbnailPlan> made = PlanFor(pictureWidth, pictureHeight, shape);
    const AreaShares& columns = made->columns;
    const AreaShares& lines = made->lines;
    int64_t area = made->area;
    int64_t highest = area * 255 + area / 2;
    if (highest < 1 << 15 && area >= 2)
        AverageAreas<uint16_t>(bitmap, made->plan, lines, uint32_t(area),
                               HalfDivider(uint32_t(area), uint32_t(highest)), &thumbnail);
    else if (highest < 1 << 15)
        AverageAreas<uint16_t>(bitmap, made->plan, lines, uint32_t(area),
                               ExactDivider<15>(uint32_t(area)), &thumbnail);
    else if (highest <= int64_t(kLaneMask))
        AverageAreas<uint32_t>(bitmap, made->plan, lines, uint32_t(area),
                               ExactDivider<21>(uint32_t(area)), &thumbnail);
    else if (highest <= INT32_MAX)
        AverageAreasByChannel<int32_t>(bitmap, columns, lines, area,
                                       ExactDivider<31>(uint32_t(area)), &thumbnail);
    else
        AverageAreasByChannel<int64_t>(
            bitmap, columns, lines, area, [area](int64_t sum) { return sum / area; }, &thumbnail);
    return thumbnail;
}
