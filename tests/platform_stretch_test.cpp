// StretchDIBits and FillRect into a window's client area on the in-memory back
// end: which source pixel each destination pixel shows, clipping, the colour
// table, and what is not drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/memory/memory_window.h"
#include "tests/support/window_classes.h"

namespace {

// The colour of table entry i: every entry distinct.
uint32_t EntryPixel(unsigned i) { return uint32_t(i) << 16 | uint32_t(255 - i) << 8 | (i ^ 0x55); }

// An 8-bit bitmap whose picture pixel (x, y), y = 0 at the top, is pen
// x + 16 y, with a full colour table of EntryPixel colours.
struct Dib {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    int width;
    int height;

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    BITMAPINFOHEADER& Header() { return reinterpret_cast<BITMAPINFO*>(info.data())->bmiHeader; }
    static uint8_t Pen(int x, int y) { return uint8_t(x + 16 * y); }
    uint32_t PixelAt(int x, int y) const { return EntryPixel(Pen(x, y)); }
};

Dib MakeDib(int width, int height, bool bottomUp = true) {
    Dib dib{
        std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)), {}, width, height};
    BITMAPINFOHEADER& header = dib.Header();
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = bottomUp ? height : -height;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biClrUsed = 256;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof(BITMAPINFOHEADER));
    for (unsigned i = 0; i < 256; ++i) {
        uint32_t pixel = EntryPixel(i);
        table[i] = RGBQUAD{uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), 0};
    }
    int stride = (width + 3) / 4 * 4;
    dib.bits.assign(size_t(stride) * size_t(height), 0xEE);  // padding a pen of its own
    for (int y = 0; y < height; ++y) {
        int stored = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) dib.bits[size_t(stored * stride + x)] = Dib::Pen(x, y);
    }
    return dib;
}

constexpr uint32_t kUntouched = kUnpaintedPixel;

class PlatformStretchTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemoryReset();
        ASSERT_NE(RegisterTestClass("Stretch"), 0);
    }
    void TearDown() override { MemoryReset(); }

    // A window whose width x height client area was never painted.
    HWND Window(int width, int height) {
        return CreateWindowExA(0, "Stretch", "", 0, 0, 0, width, height, nullptr, nullptr, nullptr,
                               nullptr);
    }

    // One paint cycle over `update` (none: all of it) that stretches the source
    // rectangle over the destination one; returns StretchDIBits' result.
    static int Stretch(HWND window, const Dib& dib, RECT dest, RECT source,
                       const RECT* update = nullptr, UINT usage = DIB_RGB_COLORS,
                       DWORD rop = SRCCOPY) {
        InvalidateRect(window, update, FALSE);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        int lines =
            StretchDIBits(dc, dest.left, dest.top, dest.right, dest.bottom, source.left, source.top,
                          source.right, source.bottom, dib.bits.data(), dib.Info(), usage, rop);
        EndPaint(window, &paint);
        return lines;
    }

    // The client area, row by row.
    static std::vector<std::vector<uint32_t>> Pixels(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        std::vector<std::vector<uint32_t>> rows(size_t(client.bottom));
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x)
                rows[size_t(y)].push_back(MemoryPixel(window, x, y));
        }
        return rows;
    }

    // The picture pixels the destination shows: source columns `xs` by rows
    // `ys` (y counted from the picture's top), kUntouched where negative.
    static std::vector<std::vector<uint32_t>> Expected(const Dib& dib, std::vector<int> xs,
                                                       std::vector<int> ys) {
        std::vector<std::vector<uint32_t>> rows;
        for (int y : ys) {
            std::vector<uint32_t> row;
            for (int x : xs) row.push_back(x < 0 || y < 0 ? kUntouched : dib.PixelAt(x, y));
            rows.push_back(row);
        }
        return rows;
    }
};

// Rectangles are {x, y, width, height}, as StretchDIBits takes them. The
// bitmaps are bottom-up, so a source rectangle at y 0 holds the bottom rows.
// xs and ys are the picture columns and rows (from the top) that the client
// area shows, -1 where it is left alone.
TEST_F(PlatformStretchTest, EachDestinationPixelShowsTheSourcePixelUnderItsCentre) {
    struct Case {
        const char* name;
        int clientWidth, clientHeight;
        RECT dest, source;
        std::vector<int> xs, ys;
    };
    // clang-format off
    const Case cases[] = {
        {"ExactDoubling", 8, 6, {0, 0, 8, 6}, {0, 0, 4, 3},
         {0, 0, 1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}},
        {"DoubledInWidthOnly", 8, 3, {0, 0, 8, 3}, {0, 0, 4, 3},
         {0, 0, 1, 1, 2, 2, 3, 3}, {1, 2, 3}},
        {"OddEnlargement", 5, 3, {0, 0, 5, 3}, {0, 0, 3, 2}, {0, 0, 1, 2, 2}, {2, 3, 3}},
        {"OddReduction", 3, 2, {0, 0, 3, 2}, {0, 0, 5, 4}, {0, 2, 4}, {1, 3}},
        {"SameSize", 4, 3, {0, 0, 4, 3}, {0, 0, 4, 3}, {0, 1, 2, 3}, {1, 2, 3}},
        {"SourceRectangleAboveTheBottom", 2, 2, {0, 0, 2, 2}, {1, 1, 2, 2}, {1, 2}, {1, 2}},
        {"DestinationOffset", 5, 3, {2, 1, 2, 2}, {0, 0, 2, 2}, {-1, -1, 0, 1, -1}, {-1, 2, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(5, 4);
        HWND window = Window(c.clientWidth, c.clientHeight);
        EXPECT_EQ(Stretch(window, dib, c.dest, c.source), c.source.bottom) << "scan lines";
        EXPECT_EQ(Pixels(window), Expected(dib, c.xs, c.ys));
        DestroyWindow(window);
    }
}

TEST_F(PlatformStretchTest, TopDownBitmapsCountRowsFromTheTop) {
    Dib bottomUp = MakeDib(3, 4, true);
    Dib topDown = MakeDib(3, 4, false);
    HWND window = Window(3, 2);
    Stretch(window, topDown, {0, 0, 3, 2}, {0, 0, 3, 2});
    EXPECT_EQ(Pixels(window), Expected(topDown, {0, 1, 2}, {0, 1}));
    Stretch(window, bottomUp, {0, 0, 3, 2}, {0, 0, 3, 2});
    EXPECT_EQ(Pixels(window), Expected(bottomUp, {0, 1, 2}, {2, 3}));
}

TEST_F(PlatformStretchTest, DrawingStaysInsideTheSurfaceTheUpdateRegionAndTheBitmap) {
    struct Case {
        const char* name;
        RECT dest, source;
        std::optional<RECT> update;
        std::vector<int> xs, ys;
    };
    // A 4 x 3 client area; the picture is 5 x 4, doubled.
    // clang-format off
    const Case cases[] = {
        {"LeftAndTopOffTheSurface", {-3, -2, 10, 8}, {0, 0, 5, 4}, std::nullopt,
         {1, 2, 2, 3}, {1, 1, 2}},
        {"RightAndBottomOffTheSurface", {2, 1, 10, 8}, {0, 0, 5, 4}, std::nullopt,
         {-1, -1, 0, 0}, {-1, 0, 0}},
        {"OutsideTheUpdateRegion", {0, 0, 10, 8}, {0, 0, 5, 4}, RECT{1, 1, 3, 2},
         {-1, 0, 1, -1}, {-1, 0, -1}},
        // Source column 6 and the row above the bitmap's top are not drawn.
        {"SourceBeyondTheBitmap", {0, 0, 4, 3}, {-1, 2, 8, 3}, std::nullopt,
         {0, 2, 4, -1}, {-1, 0, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(5, 4);
        HWND window = Window(4, 3);
        Stretch(window, dib, c.dest, c.source, c.update ? &*c.update : nullptr);
        EXPECT_EQ(Pixels(window), Expected(dib, c.xs, c.ys));
        DestroyWindow(window);
    }
}

TEST_F(PlatformStretchTest, ColourTableHasBiClrUsedEntriesAndTheRestReadsBlack) {
    struct Case {
        const char* name;
        DWORD used;
        uint32_t pen2;  // the colour pen 2 draws
    };
    const Case cases[] = {
        {"PensPastTheCountAreBlack", 2, 0x000000},
        {"PenAtTheLastEntry", 3, EntryPixel(2)},
        {"ZeroMeansAll256", 0, EntryPixel(2)},
        {"CountPast256ReadsOnly256", 1000, EntryPixel(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(3, 1);  // pens 0, 1, 2
        dib.Header().biClrUsed = c.used;
        HWND window = Window(3, 1);
        Stretch(window, dib, {0, 0, 3, 1}, {0, 0, 3, 1});
        EXPECT_EQ(MemoryPixel(window, 0, 0), EntryPixel(0));
        EXPECT_EQ(MemoryPixel(window, 2, 0), c.pen2);
        DestroyWindow(window);
    }
}

TEST_F(PlatformStretchTest, WhatIsNotSupportedDrawsNothingAndReturnsZero) {
    struct Case {
        const char* name;
        void (*change)(Dib*);
        RECT dest;
        UINT usage;
        DWORD rop;
    };
    const Case cases[] = {
        {"FourBitsPerPixel",
         [](Dib* d) { d->Header().biBitCount = 4; },
         {0, 0, 2, 2},
         DIB_RGB_COLORS,
         SRCCOPY},
        {"Compressed",
         [](Dib* d) { d->Header().biCompression = 1; },
         {0, 0, 2, 2},
         DIB_RGB_COLORS,
         SRCCOPY},
        {"ShortHeader",
         [](Dib* d) { d->Header().biSize = 12; },
         {0, 0, 2, 2},
         DIB_RGB_COLORS,
         SRCCOPY},
        {"PaletteIndices", [](Dib*) {}, {0, 0, 2, 2}, DIB_PAL_COLORS, SRCCOPY},
        {"OtherRasterOperation", [](Dib*) {}, {0, 0, 2, 2}, DIB_RGB_COLORS, 0x00EE0086},
        {"MirroredDestination", [](Dib*) {}, {2, 0, -2, 2}, DIB_RGB_COLORS, SRCCOPY},
        {"EmptyDestination", [](Dib*) {}, {0, 0, 0, 2}, DIB_RGB_COLORS, SRCCOPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(2, 2);
        c.change(&dib);
        HWND window = Window(2, 2);
        EXPECT_EQ(Stretch(window, dib, c.dest, {0, 0, 2, 2}, nullptr, c.usage, c.rop), 0);
        EXPECT_EQ(Pixels(window), Expected(dib, {-1, -1}, {-1, -1}));
        DestroyWindow(window);
    }
    Dib dib = MakeDib(2, 2);
    EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST_F(PlatformStretchTest, FillRectCoversItsRectangleOnTheSurfaceOnly) {
    HWND window = Window(4, 3);
    InvalidateRect(window, nullptr, FALSE);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT rect{-2, 1, 2, 9};
    EXPECT_NE(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    HBRUSH notABrush = reinterpret_cast<HBRUSH>(uintptr_t(6));  // COLOR_WINDOW + 1
    RECT all{0, 0, 4, 3};
    EXPECT_EQ(FillRect(dc, &all, notABrush), 0);
    EndPaint(window, &paint);
    const uint32_t k = kUntouched;
    EXPECT_EQ(Pixels(window),
              (std::vector<std::vector<uint32_t>>{{k, k, k, k}, {0, 0, k, k}, {0, 0, k, k}}));
}

}  // namespace
