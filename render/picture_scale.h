// Pictures at other sizes than their own: a picture stretched to a size as
// the window stretches it (the render command's --size), and thumbnails, the
// render command's and the Explorer thumbnail provider's.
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

// The picture (640 x 200 for a screen, a window's own W x H) stretched to
// width x height pens by the viewer window's own mapping (nearest sample at pixel centres). Output
// rows that take the same picture row share it: `rows` holds each picture row once, stretched, and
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

// The size of the thumbnail whose longer side is `side` of a picture `width`
// pixels of the 640-wide grid wide and `lines` lines tall: its shape is
// width : 2 x lines, as the CPC's monitor shows each line two pixels tall, the
// shorter side rounded to the nearest and at least 1.
struct ThumbnailShape {
    int32_t width;
    int32_t height;
};
ThumbnailShape ThumbnailSize(int32_t width, int32_t lines, int32_t side);

// The height of a screen's thumbnail `side` pixels wide, in the 640:400 shape.
int32_t ThumbnailHeight(int32_t side);

// The thumbnail whose longer side is `side`: the picture in its shape, each of
// its lines two pixels tall (ThumbnailSize), each output pixel the average
// colour of the area it covers, rounded to the nearest.
RgbPicture MakeThumbnail(const IndexedBitmap* bitmap, int32_t side);

#endif
