// Screen files: the computer's 16 KB video memory as a paint program saves it,
// raw or compressed in "MJH" blocks, with or without a 128-byte disk header.
#ifndef QPV_PICTURE_SCREEN_FILE_H
#define QPV_PICTURE_SCREEN_FILE_H

#include <cstddef>
#include <cstdint>

// The video memory: 16,384 bytes.
constexpr int32_t kScreenImageSize = 16384;

// The disk system's file header, written in front of a file's own bytes.
constexpr int32_t kDiskHeaderSize = 128;

// A file's bytes, or its first bytes, in one heap buffer. No bytes is size 0
// with no buffer.
struct FileBytes {
    uint8_t* data;
    int32_t size;
};

// What a read found: `error` is 0, or the system's error number of a failed
// open or read, or kNotRegularFile; `size` is the whole file's size in bytes.
struct FileFacts {
    int error;
    int64_t size;
};

// The error of a path that names a folder, device, named pipe or socket.
constexpr int kNotRegularFile = -1;

// Reads the first `limit` bytes (or fewer, when the file is shorter) of the
// regular file at `path` into `file`. The file is opened once, without waiting
// (a named pipe put in its place does not block), and checked through the open
// descriptor. Returns 1 on success; on failure returns 0 with `file` empty and
// nothing allocated. `facts`, when given, tells what was found. The caller
// frees `file->data` with std::free.
int ReadFileStart(const char* path, int64_t limit, FileBytes* file, FileFacts* facts = nullptr);

// How many bytes of a file to read in all, from its first `size` bytes (as
// many as asked for, or the whole file when it is shorter).
typedef int64_t (*ReadLimitOf)(const uint8_t* head, int32_t size);

// ReadFileStart of a file whose own first bytes say how far it goes: the first
// `headSize` bytes are read, then the file as far as `limitOf` of them says (never
// less than those first bytes, never beyond the file's end), all through the one
// open.
int ReadFileStartBy(const char* path, int32_t headSize, ReadLimitOf limitOf, FileBytes* file,
                    FileFacts* facts = nullptr);

// Reads the regular file at `path` whole into `file`: ReadFileStart of all of
// it, failing for files of 2 GiB or more, which a FileBytes cannot hold.
int ReadWholeFile(const char* path, FileBytes* file);

// The longest compressed body, in blocks back to back: a block costs its five
// signature and length bytes and at most three input bytes (a run of one) per
// image byte, and makes at least one image byte.
constexpr int32_t kLongestBlockData = kScreenImageSize * (5 + 3);

// The disk system stores files in 128-byte records, so a file's last record may
// carry up to 127 bytes of padding after its own bytes.
constexpr int32_t kRecordPadding = 127;

// The most bytes of a screen file that can change its image: the header, then
// the longest compressed body with its padding. A longer file is raw whatever
// follows, so a body cut to this still reads as raw.
constexpr int32_t kScreenFileReadLimit = kDiskHeaderSize + kLongestBlockData + kRecordPadding + 1;

// Reads the bytes of the screen file at `path` that can change its image.
int ReadScreenFile(const char* path, FileBytes* file, FileFacts* facts = nullptr);

// Whether `data` begin with a disk header: 128 bytes or more, whose bytes 67 and
// 68 hold the little-endian sum of bytes 0 to 66, and that sum is not zero.
bool HasDiskHeader(const uint8_t* data, int32_t size);

// Decodes compressed screen data (a run of "MJH" blocks) into at most
// `capacity` bytes of `destination`. Returns how many it wrote, from the
// first: nothing past them is touched.
int32_t DecodeScreenBlocks(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                           int32_t capacity);

// Whether a body of 16,384 bytes or more is compressed: "MJH" blocks back to
// back from its first byte whose lengths add up to exactly 16,384, the last
// ending at the body's end or within its last 127 bytes (record padding).
bool IsLongCompressedBody(const uint8_t* body, int32_t length);

// Whether a body (the bytes after a disk header, if any) is decoded as blocks:
// a short one that starts with "MJH", or a long one as IsLongCompressedBody.
bool DecodesAsBlocks(const uint8_t* body, int32_t length);

// Copies `count` bytes to `to`, which does not overlap `from`, as memcpy does,
// and as fast where `to` lies a little past `from` within a 4 KB page, as two
// blocks taken from the heap one after the other do (see the definition).
void CopyAcrossPages(uint8_t* to, const uint8_t* from, size_t count);

// Fills the 16,384-byte `image` from a screen file's bytes. Always succeeds:
// whatever the file does not reach stays zero. A body shorter than 16,384
// bytes is decoded as blocks; a longer one is raw, its first 16,384 bytes the
// image, unless IsLongCompressedBody holds.
void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image);

#endif
