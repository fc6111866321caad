// The compression seam, whichever implementation this test links: every
// stream inflates to what went in, on every thread, and the CRC is PNG's.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <zlib.h>

#include "png/deflate.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// `stream` inflated by zlib, which must end exactly where the stream does.
Bytes Inflate(const Bytes& stream, size_t expected) {
    Bytes out(expected + 1);
    uLongf made = uLongf(out.size());
    if (uncompress(out.data(), &made, stream.data(), uLong(stream.size())) != Z_OK) return {1, 2};
    out.resize(made);
    return out;
}

Bytes Noise(size_t size, unsigned seed) {
    Bytes bytes(size);
    std::mt19937 random(seed);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    return bytes;
}

TEST(Deflate, EveryStreamInflatesToItsInput) {
    Bytes runs(3 << 20);
    for (size_t i = 0; i < runs.size(); ++i) runs[i] = uint8_t(i / 1000);
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"Empty", {}},
        {"OneByte", {0x42}},
        {"Noise", Noise(100000, 1)},
        {"LongRunsPastTheWindow", runs},
    };
    for (const auto& c : cases) {
        for (DeflateAim aim : {kDeflateIndexed, kDeflateRgb}) {
            SCOPED_TRACE(std::string(c.name) + (aim == kDeflateIndexed ? " indexed" : " rgb"));
            ByteBuffer buffer(5, 0xEE);  // written over from the start, not appended to
            size_t length = ZlibCompress(c.data.data(), c.data.size(), aim, &buffer);
            ASSERT_NE(length, 0u);
            ASSERT_LE(length, buffer.size());
            Bytes stream(buffer.begin(), buffer.begin() + ptrdiff_t(length));
            EXPECT_EQ(Inflate(stream, c.data.size()), c.data);
        }
    }
}

// A compressor kept from one stream to the next, or shared between threads,
// would carry one stream's state into another.
TEST(Deflate, StreamsAreTheSameOnEveryThreadAndEveryTime) {
    Bytes data = Noise(20000, 2);
    data.insert(data.end(), 30000, 0x11);
    ByteBuffer buffer;
    size_t length = ZlibCompress(data.data(), data.size(), kDeflateIndexed, &buffer);
    ASSERT_NE(length, 0u);
    Bytes first(buffer.begin(), buffer.begin() + ptrdiff_t(length));
    std::vector<Bytes> made(4);
    std::vector<std::thread> threads;
    for (Bytes& stream : made) {
        threads.emplace_back([&data, &stream] {
            Bytes other = Noise(5000, 3);
            ByteBuffer buffer;
            for (int i = 0; i < 3; ++i) {
                ZlibCompress(other.data(), other.size(), kDeflateIndexed, &buffer);
                size_t length = ZlibCompress(data.data(), data.size(), kDeflateIndexed, &buffer);
                stream.assign(buffer.begin(), buffer.begin() + ptrdiff_t(length));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Bytes& stream : made) EXPECT_EQ(stream, first);
}

TEST(Deflate, Crc32IsPngs) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32(0, check, sizeof check), 0xCBF43926u);
    // In two pieces, continued.
    EXPECT_EQ(Crc32(Crc32(0, check, 4), check + 4, 5), 0xCBF43926u);
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(Crc32(0, iend, 4), 0xAE426082u);
}

}  // namespace
