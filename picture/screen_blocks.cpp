#include "picture/screen_blocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "picture/disk_header.h"

namespace {

// A compressed body starts with the block signature "MJH".
constexpr uint8_t kSignature[3] = {0x4D, 0x4A, 0x48};

// A run token: 0x01, a count (0 means 256), a value.
constexpr uint8_t kRunMarker = 0x01;

bool StartsWithSignature(const uint8_t* body, int32_t length) {
    return length >= 3 && std::memcmp(body, kSignature, 3) == 0;
}

// The decoder takes the blocks in one forward pass: it looks for each letter
// of a block's signature with memchr, copies stretches of literals as they
// stand and writes runs as fills.

// Past the next "MJH" signature from `in`, its letters found in order with
// anything before and between them skipped; none when the input ends first.
const uint8_t* FindSignature(const uint8_t* in, const uint8_t* end) {
    for (uint8_t letter : kSignature) {
        const void* found = std::memchr(in, letter, size_t(end - in));
        if (found == nullptr) return nullptr;
        in = static_cast<const uint8_t*>(found) + 1;
    }
    return in;
}

// The image bytes a block owes. A block of length 0 owes 2^32 (its 32-bit
// count wraps at the first byte), more than any destination holds, so it only
// ends with the input or the destination.
uint64_t BlockLength(uint16_t length) { return length == 0 ? uint64_t(1) << 32 : length; }

// A run's count byte: a count of 0 means 256.
size_t RunCount(uint8_t count) { return size_t(uint8_t(count - 1)) + 1; }

// Eight bytes at a time, the first in the lowest bits.
constexpr uint64_t kEachByte = 0x0101010101010101u;

uint64_t LoadWord(const uint8_t* bytes) {
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, 8);
    } else {
        for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
    }
    return word;
}

void StoreWord(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, 8); }

// The high bit of each byte of `word` that is the run marker, exact up to and
// including the first such byte (the test for a zero byte, on the word with
// each byte xor 0x01).
uint64_t MarkerBits(uint64_t word) {
    uint64_t x = word ^ (kEachByte * kRunMarker);
    return (x - kEachByte) & ~x & (kEachByte << 7);
}

bool HasMarker(uint64_t word) { return MarkerBits(word) != 0; }

// Where the first run marker of a word stands, 0 to 7, or 8 when it holds
// none.
size_t FirstMarker(uint64_t word) { return size_t(std::countr_zero(MarkerBits(word))) / 8; }

// Copies the literals at `in` to `out` up to the next run marker, the end of
// the input (`available` bytes) or `room` bytes, whichever comes first, and
// returns how many it copied.
size_t CopyLiterals(const uint8_t* in, size_t available, uint8_t* out, size_t room) {
    size_t limit = std::min(available, room);
    size_t done = 0;
    for (; done + 8 <= limit; done += 8) {
        uint64_t word = LoadWord(in + done);
        size_t before = FirstMarker(word);
        if (before < 8) {
            CopySmall(out + done, in + done, before);
            return done + before;
        }
        StoreWord(out + done, word);
    }
    const void* marker = std::memchr(in + done, kRunMarker, limit - done);
    size_t last = marker != nullptr ? size_t(static_cast<const uint8_t*>(marker) - in) : limit;
    CopySmall(out + done, in + done, last - done);
    return last;
}

// Writes `count` bytes of `value` with stores that cover exactly those bytes.
void Fill(uint8_t* out, uint8_t value, size_t count) {
    if (count > 32) {
        std::memset(out, value, count);
    } else if (count >= 8) {
        uint64_t pattern = kEachByte * value;
        for (size_t i = 0; i + 8 < count; i += 8) StoreWord(out + i, pattern);
        StoreWord(out + count - 8, pattern);
    } else if (count >= 4) {
        uint32_t pattern = uint32_t(kEachByte) * value;
        std::memcpy(out, &pattern, 4);
        std::memcpy(out + count - 4, &pattern, 4);
    } else if (count > 0) {
        out[0] = value;
        out[count / 2] = value;
        out[count - 1] = value;
    }
}

// Where decoding stands inside a block's tokens.
struct BlockCursor {
    const uint8_t* in;
    const uint8_t* end;  // of the input
    uint8_t* out;
    uint8_t* full;  // the end of the destination
    uint64_t owed;  // image bytes the block still produces
};

// Far from the ends of the input, the block and the destination, tokens are
// decoded with whole words: a stretch of literals 16 bytes at a time, a run 16
// at a time, each store running up to 15 bytes past what the token makes.
// Those bytes are written over by the tokens that follow: every store starts
// where the token starts and ends at most 15 bytes past where the last token
// ends, and the loop stops with at least 48 input bytes and 16 bytes of block
// and destination left, so the tokens after it (each makes at least one byte
// from at most three) make those 15 bytes and more. A token starts only with
// more than 64 input bytes and 32 bytes of room left, and a run only when it
// leaves 16.
constexpr size_t kInputSlack = 64;   // 16 read by a step, 48 to follow
constexpr size_t kOutputSlack = 32;  // 16 made by a step, 16 to follow

void DecodeFarFromEnds(BlockCursor* cursor) {
    size_t room = size_t(std::min<uint64_t>(cursor->owed, uint64_t(cursor->full - cursor->out)));
    if (size_t(cursor->end - cursor->in) <= kInputSlack || room <= kOutputSlack) return;
    const uint8_t* in = cursor->in;
    const uint8_t* inLimit = cursor->end - kInputSlack;
    uint8_t* out = cursor->out;
    uint8_t* outEnd = out + room;
    uint8_t* outLimit = outEnd - kOutputSlack;
    while (in < inLimit && out < outLimit) {
        if (in[0] == kRunMarker) {
            size_t count = RunCount(in[1]);
            uint64_t pattern = kEachByte * in[2];
            // A run is taken only when it leaves 16 bytes of room, as one of
            // 16 or fewer always does here.
            if (size_t(outEnd - out) < count + 16) break;
            for (size_t i = 0; i < count; i += 16) {
                StoreWord(out + i, pattern);
                StoreWord(out + i + 8, pattern);
            }
            in += 3;
            out += count;
        } else {
            // A stretch of literals, 16 bytes at a time until the run marker
            // that ends it.
            for (;;) {
                uint64_t low = LoadWord(in);
                uint64_t high = LoadWord(in + 8);
                StoreWord(out, low);
                StoreWord(out + 8, high);
                if (HasMarker(low) || HasMarker(high)) {
                    size_t literals = FirstMarker(low);
                    if (literals == 8) literals += FirstMarker(high);
                    in += literals;
                    out += literals;
                    break;
                }
                // No marker: the next 16 bytes follow without waiting for
                // the test.
                in += 16;
                out += 16;
                if (in >= inLimit || out >= outLimit) break;
            }
        }
    }
    cursor->owed -= uint64_t(out - cursor->out);
    cursor->in = in;
    cursor->out = out;
}

// Decodes the block's tokens up to its end, exactly. False when the input ends
// or the destination is full first.
bool DecodeBlockTokens(BlockCursor* cursor) {
    DecodeFarFromEnds(cursor);
    BlockCursor& c = *cursor;
    while (c.owed > 0) {
        size_t room = size_t(std::min<uint64_t>(c.owed, uint64_t(c.full - c.out)));
        size_t literals = CopyLiterals(c.in, size_t(c.end - c.in), c.out, room);
        c.in += literals;
        c.out += literals;
        c.owed -= literals;
        if (c.owed == 0) break;
        if (c.in == c.end || c.out == c.full) return false;
        // A run: the marker, a count and a value. When the block's length or
        // the destination's end comes first, the rest of the run is dropped.
        if (c.end - c.in < 3) return false;  // the input ends inside the run
        size_t filled = size_t(
            std::min<uint64_t>({uint64_t(RunCount(c.in[1])), c.owed, uint64_t(c.full - c.out)}));
        Fill(c.out, c.in[2], filled);
        c.in += 3;
        c.out += filled;
        c.owed -= filled;
        if (c.out == c.full) return false;
    }
    return true;
}

}  // namespace

int32_t DecodeScreenBlocks(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                           int32_t capacity) {
    if (sourceLength <= 0 || capacity <= 0) return 0;
    BlockCursor cursor{source, source + sourceLength, destination, destination + capacity, 0};
    // Block after block: the signature, the length, then tokens until the
    // block has produced its length. Decoding stops where the input ends or
    // the destination is full, wherever that falls.
    while ((cursor.in = FindSignature(cursor.in, cursor.end)) != nullptr) {
        if (cursor.end - cursor.in < 2) break;  // the input ends inside the length
        cursor.owed = BlockLength(ReadU16le(cursor.in));
        cursor.in += 2;
        if (!DecodeBlockTokens(&cursor)) break;
    }
    return int32_t(cursor.out - destination);
}

bool IsCompressedBodyOf(const uint8_t* body, int32_t length, int32_t size) {
    if (size < 1) return false;
    int32_t at = 0;
    int32_t filled = 0;
    while (filled < size) {
        if (length - at < 5 || !StartsWithSignature(body + at, length - at)) return false;
        // A block of length 0 never ends; one past the size's end overfills it.
        int32_t owed = ReadU16le(body + at + 3);
        if (owed == 0 || owed > size - filled) return false;
        filled += owed;
        at += 5;
        while (owed > 0) {
            // The literals up to the next run marker, the block's end or the
            // body's end, found with memchr.
            int32_t span = std::min(owed, length - at);
            const void* marker = std::memchr(body + at, kRunMarker, size_t(span));
            int32_t literals = marker != nullptr
                                   ? int32_t(static_cast<const uint8_t*>(marker) - (body + at))
                                   : span;
            at += literals;
            owed -= literals;
            if (owed == 0) break;
            if (length - at < 3) return false;  // the body ends first, or inside the run
            int32_t count = body[at + 1] == 0 ? 256 : body[at + 1];
            owed -= std::min(count, owed);  // the rest of a run past the block is dropped
            at += 3;
        }
    }
    return length - at <= kRecordPadding;
}

bool IsLongCompressedBody(const uint8_t* body, int32_t length) {
    return IsCompressedBodyOf(body, length, kScreenImageSize);
}

bool DecodesAsBlocks(const uint8_t* body, int32_t length) {
    if (length >= kScreenImageSize) return IsLongCompressedBody(body, length);
    return StartsWithSignature(body, length);
}
