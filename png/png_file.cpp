#include "png/png_file.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "png/deflate.h"
#include "png/thread_owned.h"

namespace {

// PNG's colour types (the IHDR's byte 9).
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypePalette = 3;

// The largest width or height, and the longest chunk, PNG allows: 2^31 - 1.
constexpr uint32_t kMaxPngValue = 0x7FFFFFFF;

// A worker's buffers, kept from one picture to the next; one larger than this
// is given back once its picture is written.
constexpr size_t kKeptBuffer = size_t(4) << 20;

// The fewest bits per pixel that give every colour its own index.
int BitDepthFor(int colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// What a write needs beyond the rows: the header's colour type and depth, the
// palette of an indexed picture, the pixel shape.
struct PngLayout {
    uint32_t width;
    uint32_t height;
    uint8_t colourType;
    int bitDepth;
    const PngColour* palette;  // indexed pictures only
    int colours;
    PixelDensity density;
    const uint8_t* const* rows;
    int transparent;  // the palette entries from the first that are transparent
};

// The bytes of one row in the file, after its filter byte.
size_t RowBytes(const PngLayout& picture) {
    if (picture.colourType == kColourTypeRgb) return size_t(picture.width) * 3;
    return (size_t(picture.width) * size_t(picture.bitDepth) + 7) / 8;
}

// A thread's buffers: the filtered rows, their zlib stream, the file.
struct Buffers {
    ByteBuffer rows;
    ByteBuffer stream;
    ByteBuffer file;
};

// Gives back a buffer grown past what a worker keeps.
void Trim(ByteBuffer* buffer) {
    if (buffer->capacity() > kKeptBuffer) ByteBuffer().swap(*buffer);
}

void StoreU32(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// A chunk: the length of its data, its type, the data, and the CRC of type and
// data.
void PutChunk(ByteBuffer* out, const char type[4], const uint8_t* data, size_t size) {
    size_t start = out->size();
    out->resize(start + 8);
    StoreU32(out->data() + start, uint32_t(size));
    std::memcpy(out->data() + start + 4, type, 4);
    out->insert(out->end(), data, data + size);
    uint32_t crc = Crc32(0, out->data() + start + 4, size + 4);
    out->resize(out->size() + 4);
    StoreU32(out->data() + out->size() - 4, crc);
}

// One row of `width` indices of `Depth` bits (1, 2 or 4), packed into bytes
// from the high bits down; the last byte's unused low bits are zero.
template <int Depth>
void PackRow(const uint8_t* from, uint32_t width, uint8_t* to) {
    constexpr uint32_t kPerByte = 8 / Depth;
    constexpr unsigned kMask = (1u << Depth) - 1;
    uint32_t whole = width / kPerByte;
    for (uint32_t i = 0; i < whole; ++i, from += kPerByte) {
        unsigned byte = 0;
        for (uint32_t k = 0; k < kPerByte; ++k) byte = byte << Depth | (from[k] & kMask);
        *to++ = uint8_t(byte);
    }
    uint32_t left = width - whole * kPerByte;
    if (left != 0) {
        unsigned byte = 0;
        for (uint32_t k = 0; k < kPerByte; ++k)
            byte = byte << Depth | (k < left ? from[k] & kMask : 0);
        *to = uint8_t(byte);
    }
}

// A row of 4-bit indices, eight pixels at a time where the machine is little-
// endian: of eight bytes p0 to p7, the four (p0 << 4 | p1), (p2 << 4 | p3)...
void PackRow4(const uint8_t* from, uint32_t width, uint8_t* to) {
    uint32_t eights = std::endian::native == std::endian::little ? width / 8 : 0;
    for (uint32_t i = 0; i < eights; ++i, from += 8, to += 4) {
        uint64_t pens;
        std::memcpy(&pens, from, 8);
        pens &= 0x0F0F0F0F0F0F0F0Fu;
        // Byte 2k becomes (p2k << 4 | p2k+1); then bytes 0, 2, 4 and 6 close up.
        uint64_t pairs = (pens << 4 | pens >> 8) & 0x00FF00FF00FF00FFu;
        pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFu;
        uint32_t packed = uint32_t(pairs | pairs >> 16);
        std::memcpy(to, &packed, 4);
    }
    PackRow<4>(from, width - eights * 8, to);
}

// PNG's row filters: none, and up (each byte less the one above it).
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterUp = 2;

// Each row in the file: its filter type, then its pixels. A row given as the
// same row as the one above (a picture stretched taller repeats its rows) is
// filtered up, so it is all zeros, which the stream carries in a few bytes;
// every other row is left unfiltered. Rows only alike are left to the stream:
// filtered up there, they put the rows above them farther back than the
// stream's quicker searches reach, and the file grows.
void FilterRows(const PngLayout& picture, size_t rowBytes, ByteBuffer* out) {
    out->resize(size_t(picture.height) * (rowBytes + 1));
    uint8_t* to = out->data();
    bool whole = picture.colourType == kColourTypeRgb || picture.bitDepth == 8;
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.rows[y];
        bool repeated = y > 0 && from == picture.rows[y - 1];
        *to++ = repeated ? kFilterUp : kFilterNone;
        if (repeated) {
            std::memset(to, 0, rowBytes);
        } else if (whole) {
            std::memcpy(to, from, rowBytes);
        } else if (picture.bitDepth == 4) {
            PackRow4(from, picture.width, to);
        } else if (picture.bitDepth == 2) {
            PackRow<2>(from, picture.width, to);
        } else {
            PackRow<1>(from, picture.width, to);
        }
        to += rowBytes;
    }
}

// The whole file in `file`: signature, IHDR, PLTE, tRNS, pHYs, IDAT and IEND.
int MakePng(const PngLayout& picture, Buffers* buffers, std::string* error) {
    size_t rowBytes = RowBytes(picture);
    if (rowBytes + 1 > kMaxPngValue || picture.height > SIZE_MAX / (rowBytes + 1)) {
        *error = "picture too large";
        return 0;
    }
    FilterRows(picture, rowBytes, &buffers->rows);
    DeflateAim aim = picture.colourType == kColourTypeRgb ? kDeflateRgb : kDeflateIndexed;
    size_t length = ZlibCompress(buffers->rows.data(), buffers->rows.size(), aim, &buffers->stream);
    if (length == 0) {
        *error = "out of memory";
        return 0;
    }
    ByteBuffer& file = buffers->file;
    file.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    // Width, height, bit depth, colour type; deflate, filter method 0, no
    // interlace.
    uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, uint8_t(picture.bitDepth), picture.colourType};
    StoreU32(header, picture.width);
    StoreU32(header + 4, picture.height);
    PutChunk(&file, "IHDR", header, sizeof header);
    if (picture.colourType == kColourTypePalette) {
        uint8_t palette[3 * 256];
        for (int i = 0; i < picture.colours; ++i) {
            palette[3 * i] = picture.palette[i].red;
            palette[3 * i + 1] = picture.palette[i].green;
            palette[3 * i + 2] = picture.palette[i].blue;
        }
        PutChunk(&file, "PLTE", palette, size_t(3 * picture.colours));
        // The alpha of the first entries; those after the last given are opaque.
        if (picture.transparent > 0) {
            uint8_t alpha[256] = {};
            PutChunk(&file, "tRNS", alpha, size_t(picture.transparent));
        }
    }
    if (picture.density.x != 0 && picture.density.y != 0) {
        uint8_t density[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};  // the unit: the metre
        StoreU32(density, picture.density.x);
        StoreU32(density + 4, picture.density.y);
        PutChunk(&file, "pHYs", density, sizeof density);
    }
    // The stream in as many IDATs as the longest chunk needs.
    const uint8_t* stream = buffers->stream.data();
    for (size_t at = 0; at < length; at += kMaxPngValue)
        PutChunk(&file, "IDAT", stream + at, std::min<size_t>(length - at, kMaxPngValue));
    PutChunk(&file, "IEND", nullptr, 0);
    return 1;
}

// The bytes that the pictures being made hold at once, across the run's
// threads: a picture waits while the others hold so many that it would pass
// this, so that memory does not grow with the number of jobs once pictures
// are large (--size 16384x16384: 134 MB of rows each). A picture alone always
// goes ahead, whatever it needs.
constexpr uint64_t kBytesInFlight = uint64_t(640) << 20;

class BytesInFlight {
public:
    void Take(uint64_t bytes) {
        std::unique_lock<std::mutex> hold(lock_);
        freed_.wait(hold, [&] { return held_ == 0 || held_ + bytes <= kBytesInFlight; });
        held_ += bytes;
    }
    void Give(uint64_t bytes) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            held_ -= bytes;
        }
        freed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable freed_;
    uint64_t held_ = 0;
};

BytesInFlight gInFlight;

// What making `picture` holds at most, nearly: the filtered rows, and the
// stream, at worst about as long (the file's copy of it is a few bytes for
// the repeated rows of a large stretched picture).
uint64_t BytesHeldFor(const PngLayout& picture) {
    return 2 * uint64_t(picture.height) * (uint64_t(RowBytes(picture)) + 1);
}

// Writes `picture` to `stream`, its failures as a reason.
int WritePng(std::FILE* stream, const PngLayout& picture, std::string* error) {
    if (picture.width == 0 || picture.height == 0 || picture.width > kMaxPngValue ||
        picture.height > kMaxPngValue) {
        *error = "a PNG is 1 to 2147483647 pixels wide and high";
        return 0;
    }
    Buffers& buffers = ThreadOwned<Buffers>();
    int ok = 0;
    uint64_t held = BytesHeldFor(picture);
    gInFlight.Take(held);
    try {
        ok = MakePng(picture, &buffers, error);
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
    }
    if (ok) {
        // The whole file in one write: a buffered stream would write it a
        // buffer at a time (on Windows, a call for every 4 KB and one for the
        // rest). Standard output may have been written to before.
        if (stream != stdout) std::setvbuf(stream, nullptr, _IONBF, 0);
        errno = 0;
        if (std::fwrite(buffers.file.data(), 1, buffers.file.size(), stream) !=
            buffers.file.size()) {
            *error = errno != 0 ? std::strerror(errno) : "cannot write";
            ok = 0;
        }
    }
    Trim(&buffers.rows);
    Trim(&buffers.stream);
    Trim(&buffers.file);
    gInFlight.Give(held);
    return ok;
}

}  // namespace

int WriteIndexedPng(std::FILE* stream, const IndexedRows& picture, std::string* error) {
    if (picture.colours < 1 || picture.colours > 256) {
        *error = "a palette PNG has 1 to 256 colours";
        return 0;
    }
    if (picture.transparent < 0 || picture.transparent > picture.colours) {
        *error = "a palette PNG's transparent colours are among its colours";
        return 0;
    }
    return WritePng(stream,
                    PngLayout{picture.width, picture.height, kColourTypePalette,
                              BitDepthFor(picture.colours), picture.palette, picture.colours,
                              picture.density, picture.rows, picture.transparent},
                    error);
}

int WriteRgbPng(std::FILE* stream, const RgbRows& picture, std::string* error) {
    return WritePng(stream,
                    PngLayout{picture.width, picture.height, kColourTypeRgb, 8, nullptr, 0,
                              picture.density, picture.rows, 0},
                    error);
}
