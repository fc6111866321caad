// Reading PNG files back with libpng, for the tests and the benchmarks: what
// the render command wrote, as any other reader sees it.
#ifndef QPV_TESTS_SUPPORT_PNG_READ_H
#define QPV_TESTS_SUPPORT_PNG_READ_H

#include <cstdint>
#include <string>
#include <vector>

#include "png/png_file.h"

// A palette PNG as read: one palette index per pixel, top row first, whatever
// the bit depth it was stored in.
struct IndexedPng {
    uint32_t width;
    uint32_t height;
    int bitDepth;  // as stored: 1, 2, 4 or 8
    std::vector<PngColour> palette;
    std::vector<uint8_t> pixels;  // width x height
    PixelDensity density;
    std::vector<uint8_t> alpha;  // of the first palette entries, as tRNS gives them

    uint8_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Any PNG as read in 8-bit RGB, whatever its colour type and depth.
struct RgbPng {
    uint32_t width;
    uint32_t height;
    int colourType;               // as stored: PNG_COLOR_TYPE_RGB, _PALETTE...
    std::vector<uint8_t> pixels;  // width x height x 3
    PixelDensity density;
};

// Reads the palette PNG at `path`. Returns 1 on success; otherwise 0 with the
// reason in `error` (a missing file, a damaged PNG, one that is not indexed).
int ReadIndexedPng(const char* path, IndexedPng* png, std::string* error);

// Reads the PNG at `path` in 8-bit RGB. Returns 1, or 0 with the reason.
int ReadRgbPng(const char* path, RgbPng* png, std::string* error);

#endif
