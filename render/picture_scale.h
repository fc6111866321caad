// The render command's outputs at other sizes than 640 x 200: the picture
// stretched to a size as the window stretches it, and thumbnails.
#ifndef QPV_RENDER_PICTURE_SCALE_H
#define QPV_RENDER_PICTURE_SCALE_H

#include <cstdint>
#include <vector>

#include "render/indexed_bitmap.h"

// The sides a --size may have.
constexpr int32_t kMinScaledSide = 1;
constexpr int32_t kMaxScaledSide = 16384;

// The longer side a thumbnail may have.
constexpr int32_t kMinThumbnailSide = 16;
constexpr int32_t kMaxThumbnailSide = 1024;

// The 640 x 200 picture stretched to width x height pens by the window's own
// mapping (nearest sample at pixel centres). Output rows that take the same
// picture row share it: `rows` holds each picture row once, stretched, and
// `rowOf[y]` says which of them output row y is.
struct ScaledPens {
    int32_t width;
    int32_t height;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<int32_t> rowOf;
};

ScaledPens StretchPens(const IndexedBitmap* bitmap, int32_t width, int32_t height);

// A picture of 8-bit red, green, blue triples, top row first.
struct RgbPicture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;  // width x height x 3
};

// The height of a thumbnail `side` pixels wide, in the CPC's 640:400 shape.
int32_t ThumbnailHeight(int32_t side);

// The thumbnail whose longer side is `side`: the picture in the 640:400 shape
// (each of its 200 lines two pixels tall), each output pixel the average colour
// of the area it covers, rounded to the nearest.
RgbPicture MakeThumbnail(const IndexedBitmap* bitmap, int32_t side);

#endif
