#include "render/indexed_bitmap.h"

#include <cstdlib>

namespace {

// Every bitmap declares 16 colours, whatever its depth.
constexpr DWORD kColoursUsed = 16;

uint32_t ColourTableEntries(int32_t bitsPerPixel) {
    return bitsPerPixel <= 8 ? uint32_t(1) << bitsPerPixel : 1;
}

bool IsValidDepth(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Rows are padded to a multiple of 4 bytes.
int64_t RowStride(int32_t width, int32_t bitsPerPixel) {
    int64_t bytes = (int64_t(width) * bitsPerPixel + 7) / 8;
    return (bytes + 3) / 4 * 4;
}

// Whether a width x height bitmap's stride and pixel storage fit the 32-bit
// fields that hold them.
bool BitmapSizeValid(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (width <= 0 || height <= 0 || !IsValidDepth(bitsPerPixel)) return false;
    int64_t stride = RowStride(width, bitsPerPixel);
    return stride <= INT32_MAX && stride * height <= INT32_MAX;
}

}  // namespace

int CreateIndexedBitmap(IndexedBitmap* bitmap, int32_t width, int32_t height,
                        int32_t bitsPerPixel) {
    bitmap->info = nullptr;
    bitmap->bits = nullptr;
    bitmap->stride = 0;
    if (!BitmapSizeValid(width, height, bitsPerPixel)) return 0;

    size_t infoSize = sizeof(BITMAPINFOHEADER) + ColourTableEntries(bitsPerPixel) * sizeof(RGBQUAD);
    bitmap->info = static_cast<BITMAPINFO*>(std::malloc(infoSize));
    if (bitmap->info == nullptr) return 0;

    BITMAPINFOHEADER& header = bitmap->info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;  // positive: rows are stored bottom-up
    header.biPlanes = 1;
    header.biBitCount = WORD(bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = 0;
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = kColoursUsed;
    header.biClrImportant = kColoursUsed;

    bitmap->stride = int32_t(RowStride(width, bitsPerPixel));
    bitmap->bits = static_cast<uint8_t*>(std::malloc(size_t(bitmap->stride) * size_t(height)));
    return bitmap->bits != nullptr;
}

void SetColourSlot(IndexedBitmap* bitmap, unsigned slot, uint8_t red, uint8_t green, uint8_t blue) {
    int32_t bitsPerPixel = bitmap->info->bmiHeader.biBitCount;
    if (bitsPerPixel > 8) return;
    if (slot >= ColourTableEntries(bitsPerPixel)) return;
    RGBQUAD* entry = BitmapColours(bitmap) + slot;
    entry->rgbBlue = blue;
    entry->rgbGreen = green;
    entry->rgbRed = red;
    entry->rgbReserved = 0;
}

RGBQUAD* BitmapColours(const IndexedBitmap* bitmap) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(bitmap->info) +
                                      sizeof(BITMAPINFOHEADER));
}

uint8_t* BitmapRow(const IndexedBitmap* bitmap, unsigned row) {
    LONG height = bitmap->info->bmiHeader.biHeight;
    uint32_t rows = height < 0 ? uint32_t(0) - uint32_t(height) : uint32_t(height);
    if (row >= rows) row = rows - 1;
    return bitmap->bits + size_t(rows - 1 - row) * size_t(bitmap->stride);
}

void ReleaseIndexedBitmap(IndexedBitmap* bitmap) {
    std::free(bitmap->info);
    bitmap->info = nullptr;
    std::free(bitmap->bits);
    bitmap->bits = nullptr;
}
