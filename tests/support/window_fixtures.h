// Window files and Plus palette files made in code, for the tests and the fuzz
// seeds: a window's raw body, its rows, and the file as it lies on a disk.
#ifndef QPV_TESTS_SUPPORT_WINDOW_FIXTURES_H
#define QPV_TESTS_SUPPORT_WINDOW_FIXTURES_H

#include <cstdint>
#include <string>

#include "tests/support/test_files.h"

// `height` rows of ceil(width / 8) bytes, each byte different from its
// neighbours and from the bytes above and below, none of them 0x01 and the
// first not "M" (so that the rows never read as blocks).
Bytes WindowRows(int32_t width, int32_t height);

// `rows` followed by the trailer of a `width` x `height` window: the unused
// bits of a row, the width (low byte first), the height, and 3.
Bytes WindowBody(const Bytes& rows, uint16_t width, uint8_t height);

// WindowBody of WindowRows.
Bytes SampleWindowBody(int32_t width, int32_t height);

// The rows of `rowBytes` bytes from byte `left` of the lines `top` on of the
// 16,384-byte screen image `screen`, one after the other, as a window holds
// them.
Bytes ScreenRows(const Bytes& screen, size_t left, size_t rowBytes, size_t top, size_t height);

// The body of a `width` x `height` window cut from the top left of `screen`:
// the first ceil(width / 8) bytes of each of its first lines, and the trailer.
Bytes WindowOfScreen(const Bytes& screen, int32_t width, int32_t height);

// `body` as a file named `name` (8 + 3 characters) on a disk: a disk header
// giving its length, the body, and the last record padded out with 0xE5 (the
// filler of a fresh disk) up to a multiple of 128 bytes.
Bytes OnDisk(const Bytes& body, const std::string& name = "WINDOW  WIN");

// A Plus palette file's 32 bytes: `words` pen 0 first, low byte first.
Bytes PlusPaletteBytes(const uint16_t (&words)[16]);

#endif
