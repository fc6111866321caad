#include "render/indexed_bitmap.h"

#include <cstdlib>

namespace {

// Every bitmap declares 16 colours, whatever its depth.
constexpr DWORD kColoursUsed = 16;

// The colour entries a depth's pens can choose: 2 to 256, none above 8 bits.
uint32_t PenColours(int32_t bitsPerPixel) {
    return bitsPerPixel <= 8 ? uint32_t(1) << bitsPerPixel : 0;
}

// The room the colour table gets: every entry the pens can choose, and at
// least the 16 that the header declares, which the platform's drawing reads.
uint32_t ColourTableEntries(int32_t bitsPerPixel) {
    uint32_t entries = PenColours(bitsPerPixel);
    return entries > kColoursUsed ? entries : kColoursUsed;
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
    // Zeroed: the declared entries that no pen chooses read as black.
    bitmap->info = static_cast<BITMAPINFO*>(std::calloc(1, infoSize));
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
    if (slot >= PenColours(bitmap->info->bmiHeader.biBitCount)) return;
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

int32_t BitmapWidth(const IndexedBitmap* bitmap) { return bitmap->info->bmiHeader.biWidth; }

int32_t BitmapHeight(const IndexedBitmap* bitmap) {
    LONG height = bitmap->info->bmiHeader.biHeight;
    return height < 0 ? -height : height;
}

bool IsPictureBitmapOf(const IndexedBitmap* bitmap, int32_t width, int32_t height) {
    return bitmap->info != nullptr && bitmap->bits != nullptr &&
           bitmap->info->bmiHeader.biBitCount == kPictureBitsPerPixel &&
           BitmapWidth(bitmap) == width && BitmapHeight(bitmap) == height;
}

uint8_t* BitmapRow(const IndexedBitmap* bitmap, unsigned row) {
    uint32_t rows = uint32_t(BitmapHeight(bitmap));
    if (row >= rows) row = rows - 1;
    return bitmap->bits + size_t(rows - 1 - row) * size_t(bitmap->stride);
}

void ReleaseIndexedBitmap(IndexedBitmap* bitmap) {
    std::free(bitmap->info);
    bitmap->info = nullptr;
    std::free(bitmap->bits);
    bitmap->bits = nullptr;
}
