// The zlib streams of the PNG files, by libdeflate: whole-buffer compression,
// faster than zlib at the same size.
#include "png/deflate.h"

#include <libdeflate.h>

#include "png/thread_owned.h"

namespace {

// The levels. Native pictures: level 4, measured on 160 real screens (25
// loose files and 135 from disk images) at 1.084 times the bytes that zlib's
// level 6 made (the median 1.095), in a quarter of the time; levels 1, 3, 5
// and 6 made 1.31, 1.14, 1.054 and 1.005 times. The pictures are 3 to 4 KB
// each, so the bytes cost nothing a user sees, and the time is what users
// wait for. The picture-like screens made in code (bench/png_bench) take 19 %
// more there, at levels 1 to 7 44, 32, 26, 19, 13, 7 and 0 %: their skies and
// window grids repeat exactly, lines apart, which only the deeper searches of
// the slower levels find. Thumbnails: level 1, 15 % fewer bytes than zlib's
// level 6 made with adaptive filters, in a fifth of the time.
int LevelFor(DeflateAim aim) { return aim == kDeflateIndexed ? 4 : 1; }

// A thread's compressors, one for each aim, made when first needed.
struct Compressors {
    libdeflate_compressor* byAim[2] = {nullptr, nullptr};
    ~Compressors() {
        for (libdeflate_compressor* compressor : byAim) libdeflate_free_compressor(compressor);
    }
};

}  // namespace

size_t ZlibCompress(const uint8_t* data, size_t size, DeflateAim aim, ByteBuffer* out) {
    libdeflate_compressor*& compressor = ThreadOwned<Compressors>().byAim[aim];
    if (compressor == nullptr) compressor = libdeflate_alloc_compressor(LevelFor(aim));
    if (compressor == nullptr) return 0;
    size_t bound = libdeflate_zlib_compress_bound(compressor, size);
    if (out->size() < bound) out->resize(bound);
    // Within the bound the stream always fits.
    return libdeflate_zlib_compress(compressor, data, size, out->data(), out->size());
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
    return libdeflate_crc32(crc, data, size);
}
