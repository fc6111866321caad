// Screen pictures made in code for tests, fuzz seeds and benchmarks: a
// picture-like video memory and its compressed form.
#ifndef QPV_TESTS_SUPPORT_SCREEN_SAMPLES_H
#define QPV_TESTS_SUPPORT_SCREEN_SAMPLES_H

#include <cstddef>
#include <cstdint>

#include "tests/support/test_files.h"

// The screen byte of the pens of its pixels, left to right: 2 in mode 0, 4 in
// mode 1, 8 in mode 2, in the bit order of each mode.
uint8_t ScreenByte(int mode, const uint8_t* pens);

// 16,384 bytes of video memory: each line is half flat bands of colour (long
// runs) and half noise, so it holds every kind of token once compressed.
Bytes SampleScreenImage();

// 16,384 bytes of noise, as a digitised photo is: every 0x01 costs a
// three-byte run, so its blocks of 4,096 come to a little over 16 KB.
Bytes NoisyScreenImage();

// 16,384 bytes of video memory that look like a real picture in `mode` (0, 1
// or 2): a dithered sky, a sun, hills of textured grass, buildings with rows
// of windows, and a line of text; `seed` moves and sizes them, so that every
// seed gives another picture of the same kind. Flat areas and dither patterns
// make runs, edges and texture make detail, in about a real screen's mix.
Bytes RealScreenImage(int mode, unsigned seed);

// `image` as "MJH" blocks of at most `blockLength` (1 to 65,535) image bytes
// each: runs of three or more equal bytes, and every 0x01, become run tokens;
// other bytes are literals.
Bytes EncodeScreenBlocks(const Bytes& image, size_t blockLength);

#endif
