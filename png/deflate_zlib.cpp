// The zlib streams of the PNG files, by zlib: for the builds where libdeflate
// is not packaged (MinGW-w64 has zlib only).
#include "png/deflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

#include "png/thread_owned.h"

namespace {

// The levels, by the rule of the libdeflate build, on the picture-like screens
// of bench/zlib_levels (the same bytes on Linux and under Wine, the times
// under Wine). Native pictures: the fastest level within the bytes that
// libdeflate's level 4 takes there, 1.20 times zlib's level 6 (on real screens
// 1.084): level 5, at 1.152 times the bytes in 0.60 of the time; level 4 takes
// 1.287 times. Thumbnails: without filters at level 2, fewer bytes than with
// adaptive filters at level 6 (8,479 against 8,881 a picture), at level 1
// more.
int LevelFor(DeflateAim aim) { return aim == kDeflateIndexed ? 5 : 2; }

// A thread's streams, one for each aim, made when first needed and reset for
// each picture.
struct Streams {
    z_stream byAim[2] = {};
    bool made[2] = {false, false};
    ~Streams() {
        for (int aim = 0; aim < 2; ++aim)
            if (made[aim]) deflateEnd(&byAim[aim]);
    }
};

// Feeds `size` bytes at `data` through `stream` into `out`, in pieces that its
// 32-bit counts can hold.
size_t Deflate(z_stream* stream, const uint8_t* data, size_t size, ByteBuffer* out) {
    constexpr size_t kPiece = UINT_MAX / 2;
    size_t bound = deflateBound(stream, uLong(std::min(size, kPiece)));
    if (out->size() < bound) out->resize(bound);
    size_t made = 0;
    stream->avail_in = 0;
    for (;;) {
        if (stream->avail_in == 0 && size > 0) {
            size_t piece = std::min(size, kPiece);
            stream->next_in = const_cast<Bytef*>(data);
            stream->avail_in = uInt(piece);
            data += piece;
            size -= piece;
        }
        if (made == out->size()) out->resize(out->size() * 2);
        size_t room = std::min(out->size() - made, kPiece);
        stream->next_out = out->data() + made;
        stream->avail_out = uInt(room);
        int status = deflate(stream, size == 0 ? Z_FINISH : Z_NO_FLUSH);
        made += room - stream->avail_out;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK && status != Z_BUF_ERROR) return 0;
    }
    return made;
}

}  // namespace

size_t ZlibCompress(const uint8_t* data, size_t size, DeflateAim aim, ByteBuffer* out) {
    Streams& streams = ThreadOwned<Streams>();
    z_stream& stream = streams.byAim[aim];
    bool& made = streams.made[aim];
    if (!made) {
        made = deflateInit(&stream, LevelFor(aim)) == Z_OK;
        if (!made) return 0;
    } else if (deflateReset(&stream) != Z_OK) {
        return 0;
    }
    return Deflate(&stream, data, size, out);
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
    constexpr size_t kPiece = UINT_MAX / 2;
    for (size_t done = 0; done < size; done += kPiece)
        crc = uint32_t(crc32(crc, data + done, uInt(std::min(size - done, kPiece))));
    return crc;
}
