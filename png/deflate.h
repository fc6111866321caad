// The compression of a PNG's pixels: one zlib stream (RFC 1950) made from a
// whole buffer, and the CRC-32 that ends every PNG chunk. The build links one
// implementation: libdeflate where it is packaged, zlib elsewhere.
#ifndef QPV_PNG_DEFLATE_H
#define QPV_PNG_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose resize leaves new bytes as they come, uncleared: for
// buffers that are written before they are read, whose pages the system then
// gives only as they are written.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        typedef UnclearedAllocator<U> other;
    };
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) {}
    template <typename U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};
typedef std::vector<uint8_t, UnclearedAllocator<uint8_t>> ByteBuffer;

// What a stream is made for; each implementation picks its own level for each,
// from its measurements on picture-like screens (bench/png_bench).
enum DeflateAim {
    // Native and stretched palette pictures: fast, at a few per cent more bytes
    // than zlib's level 6 (on real screens 8 %, at 3 to 4 KB a picture).
    kDeflateIndexed,
    // RGB thumbnails: the fastest level whose files are no larger than zlib's
    // level 6 with PNG's adaptive filters.
    kDeflateRgb,
};

// Makes the zlib stream of the `size` bytes at `data` at the start of `out`,
// which grows to the longest the stream could be and never shrinks. Each thread makes its
// compressor once and keeps it until the thread ends. Returns the length of
// the stream, or 0 when there is no memory for it.
size_t ZlibCompress(const uint8_t* data, size_t size, DeflateAim aim, ByteBuffer* out);

// The CRC-32 (ISO 3309, as PNG and zlib's gzip use it) of `size` bytes at
// `data`, continuing from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

#endif
