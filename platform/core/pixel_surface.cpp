#include "platform/core/pixel_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/nearest_sample.h"

namespace {

// Indexed bitmaps of 8 bits per pixel have up to 256 colour table entries.
constexpr int kColourTableMax = 256;

// The half-open range [first, last) of destination positions, out of `count`
// starting at `origin`, that land on [low, high) and on [0, size).
struct Span {
    int64_t first;
    int64_t last;
};

Span ClipSpan(int64_t origin, int64_t count, int64_t low, int64_t high, int64_t size) {
    low = std::max<int64_t>(low, 0);
    high = std::min<int64_t>(high, size);
    Span span{std::max<int64_t>(0, low - origin), std::min<int64_t>(count, high - origin)};
    if (span.last < span.first) span.last = span.first;
    return span;
}

// The bitmap's layout, as far as the drawing reads it.
struct DibLayout {
    const uint8_t* bits;
    int64_t width;
    int64_t rows;
    int64_t stride;  // rows are padded to 4 bytes
    bool bottomUp;   // positive biHeight: the first stored row is the bottom one
    uint32_t colours[kColourTableMax];
};

// Reads the header and colour table. Only uncompressed 8-bit bitmaps are drawn.
bool ReadDibLayout(const void* bits, const BITMAPINFO* info, DibLayout* layout) {
    if (bits == nullptr || info == nullptr) return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (header.biBitCount != 8 || header.biCompression != BI_RGB) return false;
    if (header.biWidth <= 0 || header.biHeight == 0) return false;
    layout->bits = static_cast<const uint8_t*>(bits);
    layout->width = header.biWidth;
    layout->bottomUp = header.biHeight > 0;
    layout->rows = layout->bottomUp ? int64_t(header.biHeight) : -int64_t(header.biHeight);
    layout->stride = (layout->width * 8 + 31) / 32 * 4;
    // A count of 0 means the full 2^8 entries; entries past the count read black.
    uint32_t used = header.biClrUsed == 0 ? kColourTableMax : header.biClrUsed;
    if (used > kColourTableMax) used = kColourTableMax;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + header.biSize;
    std::fill(layout->colours, layout->colours + kColourTableMax, 0);
    for (uint32_t i = 0; i < used; ++i) {
        const uint8_t* quad = table + 4 * i;  // blue, green, red, reserved
        layout->colours[i] = uint32_t(quad[2]) << 16 | uint32_t(quad[1]) << 8 | quad[0];
    }
    return true;
}

// The stored row that holds picture row `row` of the source rectangle, counted
// from its top. For a bottom-up bitmap ySrc counts from the bottom row.
int64_t StoredRow(const DibLayout& layout, int64_t ySrc, int64_t srcHeight, int64_t row) {
    return layout.bottomUp ? ySrc + srcHeight - 1 - row : ySrc + row;
}

}  // namespace

int ResizePixelSurface(PixelSurface* surface, int32_t width, int32_t height, uint32_t fill) {
    if (width < 0 || height < 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return 0;
    if (width == surface->width && height == surface->height) return 1;
    uint32_t* pixels = nullptr;
    if (width > 0 && height > 0) {
        pixels = static_cast<uint32_t*>(std::malloc(size_t(width) * size_t(height) * 4));
        if (pixels == nullptr) return 0;
    }
    int32_t keptWidth = std::min(width, surface->width);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(width);
        int32_t kept = y < surface->height ? keptWidth : 0;
        if (kept > 0) {
            std::memcpy(row, surface->pixels + size_t(y) * size_t(surface->width),
                        size_t(kept) * 4);
        }
        std::fill(row + kept, row + width, fill);
    }
    std::free(surface->pixels);
    surface->pixels = pixels;
    surface->width = width;
    surface->height = height;
    return 1;
}

void ReleasePixelSurface(PixelSurface* surface) {
    std::free(surface->pixels);
    surface->pixels = nullptr;
    surface->width = 0;
    surface->height = 0;
}

uint32_t ColourToPixel(COLORREF colour) {
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

void FillSurfaceRect(PixelSurface* surface, const RECT& clip, const RECT& rect, uint32_t pixel) {
    Span columns =
        ClipSpan(rect.left, int64_t(rect.right) - rect.left, clip.left, clip.right, surface->width);
    Span rows =
        ClipSpan(rect.top, int64_t(rect.bottom) - rect.top, clip.top, clip.bottom, surface->height);
    for (int64_t y = rows.first; y < rows.last; ++y) {
        uint32_t* row =
            surface->pixels + ((rect.top + y) * surface->width + rect.left + columns.first);
        std::fill(row, row + (columns.last - columns.first), pixel);
    }
}

int StretchDibToSurface(PixelSurface* surface, const RECT& clip, int xDest, int yDest,
                        int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, const void* bits, const BITMAPINFO* info) {
    // Mirroring (negative extents) is not drawn.
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    DibLayout layout;
    if (!ReadDibLayout(bits, info, &layout)) return 0;

    // The destination columns in the clip, trimmed to those whose source
    // column lies inside the bitmap (the map only grows, so they are one run).
    Span columns = ClipSpan(xDest, destWidth, clip.left, clip.right, surface->width);
    std::vector<int32_t> sourceColumn;
    sourceColumn.reserve(size_t(columns.last - columns.first));
    int64_t firstColumn = columns.last;
    for (int64_t dx = columns.first; dx < columns.last; ++dx) {
        int64_t sx = xSrc + NearestSourceIndex(dx, srcWidth, destWidth);
        if (sx < 0) continue;
        if (sx >= layout.width) break;
        if (sourceColumn.empty()) firstColumn = dx;
        sourceColumn.push_back(int32_t(sx));
    }
    size_t count = sourceColumn.size();

    Span rows = ClipSpan(yDest, destHeight, clip.top, clip.bottom, surface->height);
    const uint32_t* drawnRow = nullptr;  // the last row drawn, and its source
    int64_t drawnSource = -1;
    for (int64_t dy = rows.first; dy < rows.last && count > 0; ++dy) {
        int64_t stored =
            StoredRow(layout, ySrc, srcHeight, NearestSourceIndex(dy, srcHeight, destHeight));
        if (stored < 0 || stored >= layout.rows) continue;
        uint32_t* row = surface->pixels + ((yDest + dy) * surface->width + xDest + firstColumn);
        if (stored == drawnSource) {
            std::memcpy(row, drawnRow, count * 4);
        } else {
            const uint8_t* source = layout.bits + stored * layout.stride;
            for (size_t i = 0; i < count; ++i) row[i] = layout.colours[source[sourceColumn[i]]];
        }
        drawnRow = row;
        drawnSource = stored;
    }
    return srcHeight;
}
