// The picture as the window paints it: a device-independent bitmap of pens,
// with the header and colour table that the platform's bitmap drawing reads.
#ifndef QPV_RENDER_INDEXED_BITMAP_H
#define QPV_RENDER_INDEXED_BITMAP_H

#include <cstdint>

#include <windows.h>

// 80 screen bytes per line, 8 output pixels per byte; 200 screen lines.
constexpr int32_t kPictureWidth = 640;
constexpr int32_t kPictureHeight = 200;
constexpr int32_t kPictureBitsPerPixel = 8;

struct IndexedBitmap {
    BITMAPINFO* info;  // the header, followed by the colour table
    uint8_t* bits;     // stride x height bytes, bottom row first
    int32_t stride;    // bytes per stored row
};

// Allocates and fills the header, colour table room and pixel storage. The
// header declares 16 colours, and the table has room for at least 16 entries
// (256 at 8 bits per pixel), all black until set. Returns 1 when both blocks
// were allocated; otherwise 0, and whatever was allocated stays until
// ReleaseIndexedBitmap.
int CreateIndexedBitmap(IndexedBitmap* bitmap, int32_t width, int32_t height, int32_t bitsPerPixel);

// Sets colour entry `slot`; slots that no pen of the bitmap's depth can choose
// (2 and above at 1 bit per pixel, all above 8 bits) are ignored.
void SetColourSlot(IndexedBitmap* bitmap, unsigned slot, uint8_t red, uint8_t green, uint8_t blue);

// The colour table, which follows the header and runs on past the one entry
// that BITMAPINFO declares.
RGBQUAD* BitmapColours(const IndexedBitmap* bitmap);

// The first byte of picture row `row`, 0 being the top; rows beyond the last
// are the last.
uint8_t* BitmapRow(const IndexedBitmap* bitmap, unsigned row);

// The bitmap's width in pixels and its height in rows, as its header declares.
int32_t BitmapWidth(const IndexedBitmap* bitmap);
int32_t BitmapHeight(const IndexedBitmap* bitmap);

// Whether `bitmap` was allocated at 8 bits a pixel, `width` pixels wide and
// `height` tall.
bool IsPictureBitmapOf(const IndexedBitmap* bitmap, int32_t width, int32_t height);

// Frees the header and pixel blocks; the record itself belongs to its owner.
void ReleaseIndexedBitmap(IndexedBitmap* bitmap);

#endif
