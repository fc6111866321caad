// The zlib streams of the PNG files, by libdeflate: whole-buffer compression,
// faster than zlib at the same size.
#include "render_command/deflate.h"

#include <libdeflate.h>

#include "render_command/thread_owned.h"

namespace {

// The levels, measured on picture-like screens in every mode (bench/png_bench):
// native pictures at levels 1 to 6 take 44, 32, 26, 19, 13 and 7 % more bytes
// than zlib's level 6 made, at level 7 as many; thumbnails at level 1 take 15 %
// fewer than zlib's level 6 made with adaptive filters, in a fifth of the time.
int LevelFor(DeflateAim aim) { return aim == kDeflateIndexed ? 7 : 1; }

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
