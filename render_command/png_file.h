// PNG files of indexed pictures: every pixel a palette index, with a palette
// of up to 256 colours. Written for the render command; read back by its tests.
#ifndef QPV_RENDER_COMMAND_PNG_FILE_H
#define QPV_RENDER_COMMAND_PNG_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
// pixel, top row first. Every index is below `colours` (1 to 256).
struct IndexedRows {
    uint32_t width;
    uint32_t height;
    const uint8_t* const* rows;
    const PngColour* palette;
    int colours;
    PixelDensity density;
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

// A palette PNG as read: one palette index per pixel, top row first, whatever
// the bit depth it was stored in.
struct IndexedPng {
    uint32_t width;
    uint32_t height;
    int bitDepth;  // as stored: 1, 2, 4 or 8
    std::vector<PngColour> palette;
    std::vector<uint8_t> pixels;  // width x height
    PixelDensity density;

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
