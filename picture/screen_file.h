// Screen files: the computer's 16 KB video memory as a paint program saves it,
// raw or compressed in "MJH" blocks, with or without a 128-byte disk header.
#ifndef QPV_PICTURE_SCREEN_FILE_H
#define QPV_PICTURE_SCREEN_FILE_H

#include <cstdint>

// The video memory: 16,384 bytes.
constexpr int32_t kScreenImageSize = 16384;

// The disk system's file header, written in front of a file's own bytes.
constexpr int32_t kDiskHeaderSize = 128;

// A whole file in one heap buffer. An empty file is size 0 with no buffer.
struct FileBytes {
    uint8_t* data;
    int32_t size;
};

// Whether `path` names a regular file: folders, devices and named pipes are
// not pictures, and opening a pipe would wait for a writer.
bool IsRegularFile(const char* path);

// Reads the regular file at `path` whole into `file`. Returns 1 on success; on
// failure returns 0 with `file` empty and nothing allocated. The caller frees
// `file->data` with std::free.
int ReadWholeFile(const char* path, FileBytes* file);

// Whether `data` begin with a disk header: 128 bytes or more, whose bytes 67 and
// 68 hold the little-endian sum of bytes 0 to 66, and that sum is not zero.
bool HasDiskHeader(const uint8_t* data, int32_t size);

// Decodes compressed screen data (a run of "MJH" blocks) into at most
// `capacity` bytes of `destination`.
void DecodeScreenBlocks(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                        int32_t capacity);

// Fills the 16,384-byte `image` from a screen file's bytes. Always succeeds:
// whatever the file does not reach stays zero.
void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image);

#endif
