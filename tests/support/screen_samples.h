// Screen pictures made in code for tests, fuzz seeds and benchmarks: a
// picture-like video memory and its compressed form.
#ifndef QPV_TESTS_SUPPORT_SCREEN_SAMPLES_H
#define QPV_TESTS_SUPPORT_SCREEN_SAMPLES_H

#include <cstddef>

#include "tests/support/test_files.h"

// 16,384 bytes of video memory: each line is half flat bands of colour (long
// runs) and half noise, so it holds every kind of token once compressed.
Bytes SampleScreenImage();

// 16,384 bytes of noise, as a digitised photo is: every 0x01 costs a
// three-byte run, so its blocks of 4,096 come to a little over 16 KB.
Bytes NoisyScreenImage();

// `image` as "MJH" blocks of at most `blockLength` (1 to 65,535) image bytes
// each: runs of three or more equal bytes, and every 0x01, become run tokens;
// other bytes are literals.
Bytes EncodeScreenBlocks(const Bytes& image, size_t blockLength);

#endif
