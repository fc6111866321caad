// Screen files: the computer's 16 KB video memory as a paint program saves it,
// raw or compressed in "MJH" blocks, with or without a 128-byte disk header.
//
// Guarantee: whatever a screen file's bytes, LoadScreenImage writes exactly
// the 16,384 bytes of the image and reads only the `size` bytes it is given;
// ReadScreenFile reads no more of a file than can change its image.
#ifndef QPV_PICTURE_SCREEN_FILE_H
#define QPV_PICTURE_SCREEN_FILE_H

#include <cstddef>
#include <cstdint>

#include "picture/disk_header.h"
#include "picture/file_read.h"
#include "picture/screen_blocks.h"

// The most bytes of a screen file that can change its image: the header, then
// the longest compressed body with its padding. A longer file is raw whatever
// follows, so a body cut to this still reads as raw.
constexpr int32_t kScreenFileReadLimit = kDiskHeaderSize + kLongestBlockData + kRecordPadding + 1;

// Reads the bytes of the screen file at `path` that can change its image.
int ReadScreenFile(const char* path, FileBytes* file, FileFacts* facts = nullptr);

// Copies `count` bytes to `to`, which does not overlap `from`, as memcpy does,
// and as fast where `to` lies a little past `from` within a 4 KB page, as two
// blocks taken from the heap one after the other do (see the definition).
void CopyAcrossPages(uint8_t* to, const uint8_t* from, size_t count);

// Fills the 16,384-byte `image` from a screen file's bytes. Always succeeds:
// whatever the file does not reach stays zero. A body shorter than 16,384
// bytes is decoded as blocks; a longer one is raw, its first 16,384 bytes the
// image, unless IsLongCompressedBody holds. `fileSize`, when given, is the
// size of the whole file whose start the bytes are (HasDiskHeader).
void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image, int64_t fileSize = -1);

#endif
