// PNG files as the render command writes them: palette pictures (every pixel a
// palette index, up to 256 colours) and RGB ones, in one IDAT: rows unfiltered,
// but for a row given as the same row as the one above, which is filtered up.
#ifndef QPV_PNG_PNG_FILE_H
#define QPV_PNG_PNG_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

struct PngColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The shape of a pixel as a PNG states it (its pHYs chunk): pixels per metre
// across and down, which need only have the right ratio. 0 and 0: not stated.
struct PixelDensity {
    uint32_t x;
    uint32_t y;
};

// A picture to write: `height` rows of `width` palette indices, one byte per
// pixel, top row first. Every index is below `colours` (1 to 256). The first
// `transparent` palette entries (0 to `colours`) are fully transparent, as a
// tRNS chunk says.
struct IndexedRows {
    uint32_t width;
    uint32_t height;
    const uint8_t* const* rows;
    const PngColour* palette;
    int colours;
    PixelDensity density;
    int transparent = 0;
};

// A picture to write in 8-bit RGB: `height` rows of `width` red, green, blue
// triples, top row first.
struct RgbRows {
    uint32_t width;
    uint32_t height;
    const uint8_t* const* rows;
    PixelDensity density;
};

// Writes `picture` to `stream` as a palette PNG of the smallest bit depth
// (1, 2, 4 or 8) that holds its colours. Returns 1 on success; otherwise 0 with
// the reason in `error`. The caller opens and closes the stream.
int WriteIndexedPng(std::FILE* stream, const IndexedRows& picture, std::string* error);

// Writes `picture` to `stream` as an 8-bit RGB PNG; as WriteIndexedPng.
int WriteRgbPng(std::FILE* stream, const RgbRows& picture, std::string* error);

#endif
