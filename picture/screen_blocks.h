// The "MJH" blocks a paint program compresses a picture file's body in: each
// block the signature "MJH", a 16-bit image length (low byte first) and tokens,
// literal bytes and runs (0x01, a count, a value), until the block has made
// its length.
//
// Guarantee: the decoder reads only the `sourceLength` bytes it is given and
// writes only the first `capacity` bytes of its destination, whatever the
// bytes; it never fails, it stops where the input ends or the destination is
// full. The tests of a body read only its `length` bytes.
#ifndef QPV_PICTURE_SCREEN_BLOCKS_H
#define QPV_PICTURE_SCREEN_BLOCKS_H

#include <cstdint>

// The video memory: 16,384 bytes.
constexpr int32_t kScreenImageSize = 16384;

// The longest compressed body, in blocks back to back: a block costs its five
// signature and length bytes and at most three input bytes (a run of one) per
// image byte, and makes at least one image byte.
constexpr int32_t kLongestBlockData = kScreenImageSize * (5 + 3);

// Decodes compressed screen data (a run of "MJH" blocks) into at most
// `capacity` bytes of `destination`. Returns how many it wrote, from the
// first: nothing past them is touched.
int32_t DecodeScreenBlocks(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                           int32_t capacity);

// Whether a body is "MJH" blocks back to back from its first byte whose
// lengths add up to exactly `size` (1 or more), the last ending at the body's
// end or within its last 127 bytes (record padding).
bool IsCompressedBodyOf(const uint8_t* body, int32_t length, int32_t size);

// Whether a body of 16,384 bytes or more is compressed: "MJH" blocks back to
// back from its first byte whose lengths add up to exactly 16,384, the last
// ending at the body's end or within its last 127 bytes (record padding):
// IsCompressedBodyOf the screen image's size.
bool IsLongCompressedBody(const uint8_t* body, int32_t length);

// Whether a body (the bytes after a disk header, if any) is decoded as blocks:
// a short one that starts with "MJH", or a long one as IsLongCompressedBody.
bool DecodesAsBlocks(const uint8_t* body, int32_t length);

#endif
