#include "picture/mode_guess.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The screen's lines: 200 of 80 bytes, the eight lines of a character row
// 2,048 bytes apart.
constexpr int32_t kLines = 200;
constexpr int32_t kLineBytes = 80;
constexpr int32_t ScreenLine(int32_t y) { return (y % 8) * 2048 + (y / 8) * kLineBytes; }

// What each byte tells, counted over the picture. A byte of 0x00 or 0xFF is
// one pen in every mode and tells nothing; the others are informative.
//   kMiddle1  seen in mode 1 (pixel p has bits 7 - p and 3 - p), pixels 1 and
//             2 differ: in a mode-0 picture these are the right pixel's low
//             bits beside the left pixel's high bits, which rarely agree;
//   kSides1   pixels 0 and 1 differ, and pixels 2 and 3 (0 to 2 a byte): in
//             a mode-0 picture, the same bits of two neighbouring pixels;
//   kMiddle2  seen in mode 2 (pixel p is bit 7 - p), pixels 3 and 4 differ: in
//             a mode-1 picture, a pixel's low bit beside another's high bit;
//   kSides2   the neighbouring pixels within each half of the byte that
//             differ (0 to 6 a byte): in a mode-1 picture, the same bit of
//             neighbouring pixels;
//   kOnePen0  informative, and in mode 0 a single pen beside pen 0 (both
//             pixels alike, or one of them pen 0);
//   kOnePen1  informative, and in mode 1 a single pen beside pen 0: the high
//             bits of the four pixels all zero, or the low bits, or alike.
enum Fact { kInformative, kMiddle1, kSides1, kMiddle2, kSides2, kOnePen0, kOnePen1, kFacts };

// The facts of a byte, a count of each in its own 8 bits of a word, so that
// the facts of many bytes are summed in one addition each.
constexpr uint64_t ByteFacts(unsigned byte) {
    unsigned changes = byte ^ (byte >> 1);  // bit i: bits i and i + 1 differ
    bool informative = (changes & 0x7F) != 0;
    unsigned high = byte >> 4, low = byte & 0x0F;
    unsigned facts[kFacts] = {
        informative,
        (changes & 0x22) != 0,
        unsigned((changes & 0x44) != 0) + unsigned((changes & 0x11) != 0),
        (changes & 0x08) != 0,
        unsigned(std::popcount(changes & 0x77)),
        informative && ((changes & 0x55) == 0 || (byte & 0xAA) == 0 || (byte & 0x55) == 0),
        informative && (high == low || high == 0 || low == 0),
    };
    uint64_t word = 0;
    for (int fact = 0; fact < kFacts; ++fact) word |= uint64_t(facts[fact]) << (8 * fact);
    return word;
}

constexpr std::array<uint64_t, 256> MakeFactTable() {
    std::array<uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) table[byte] = ByteFacts(byte);
    return table;
}
constexpr std::array<uint64_t, 256> kFactTable = MakeFactTable();

// A byte adds at most 6 to a count, so the counts of 32 bytes fit their 8 bits.
constexpr int32_t kBytesPerSum = 32;

// The counts so far, and whether every informative byte counted was the first
// byte of the first row that is not blank.
struct Evidence {
    uint32_t counts[kFacts] = {};
    uint64_t pattern = 0;  // the first byte in each byte of a word
    uint64_t differ = 0;   // nonzero once a byte differs from the first
    int32_t looked = 0;    // the bytes whose facts were counted
    bool started = false;
};

void AddSum(uint64_t sum, Evidence* evidence) {
    for (int fact = 0; fact < kFacts; ++fact)
        evidence->counts[fact] += uint32_t(sum >> (8 * fact) & 0xFF);
}

// Whether the row is all 0x00 or all 0xFF, as most of a nearly empty picture
// is. A row of 0x00 has its words joined sixteen bytes at a time, two words
// apart; one that starts with 0xFF is read until a word is not all 0xFF.
inline bool IsBlank(const uint8_t* row, int32_t size) {
    int32_t at = 0;
    if (row[0] == 0xFF) {
        for (; at + 8 <= size; at += 8) {
            uint64_t word;
            std::memcpy(&word, row + at, 8);
            if (word != ~uint64_t(0)) return false;
        }
        for (; at < size; ++at)
            if (row[at] != 0xFF) return false;
        return true;
    }
    uint64_t any[2] = {0, 0};
    for (; at + 16 <= size; at += 16) {
        uint64_t words[2];
        std::memcpy(words, row + at, 16);
        any[0] |= words[0];
        any[1] |= words[1];
    }
    for (; at < size; ++at) any[0] |= row[at];
    return (any[0] | any[1]) == 0;
}

// Counts the facts of `size` bytes (at least 1) of one row. Words of eight
// bytes each 0x00 or 0xFF, and such bytes after the last word, tell nothing
// and are passed over.
void AddRow(const uint8_t* row, int32_t size, Evidence* evidence) {
    if (!evidence->started) {
        evidence->pattern = row[0] * 0x0101010101010101u;
        evidence->started = true;
    }
    uint64_t sum = 0;
    int32_t inSum = 0;
    int32_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, row + at, 8);
        if (((word ^ word >> 1) & 0x7F7F7F7F7F7F7F7Fu) == 0) continue;
        evidence->differ |= word ^ evidence->pattern;
        evidence->looked += 8;
        // Summed as a tree, so that the additions do not wait on each other.
        const auto& t = kFactTable;
        sum += ((t[word & 0xFF] + t[word >> 8 & 0xFF]) +
                (t[word >> 16 & 0xFF] + t[word >> 24 & 0xFF])) +
               ((t[word >> 32 & 0xFF] + t[word >> 40 & 0xFF]) +
                (t[word >> 48 & 0xFF] + t[word >> 56]));
        if ((inSum += 8) == kBytesPerSum) {
            AddSum(sum, evidence);
            sum = 0;
            inSum = 0;
        }
    }
    AddSum(sum, evidence);
    sum = 0;
    for (; at < size; ++at) {
        if (kFactTable[row[at]] == 0) continue;
        evidence->differ |= row[at] ^ (evidence->pattern & 0xFF);
        sum += kFactTable[row[at]];
        ++evidence->looked;
    }
    AddSum(sum, evidence);
}

// Below this many informative bytes a picture shows no mode.
constexpr uint32_t kLeastEvidence = 24;
// Enough bytes to tell any mode: once the facts of this many have been
// counted, the rows after are not read, which bounds the time of a guess.
constexpr int32_t kEnoughBytes = 960;

// The rows are counted each `kStride` rows after the last, around the picture
// (a prime, so that every row comes once), so that the rows read are spread
// over it when the first of them are enough.
constexpr int32_t kStride = 97;

template <typename RowAt>
void AddRows(int32_t height, int32_t rowBytes, RowAt rowAt, Evidence* evidence) {
    int32_t stride = height % kStride == 0 ? 1 : kStride % height;
    for (int32_t k = 0, y = 0; k < height; ++k) {
        const uint8_t* row = rowAt(y);
        if (!IsBlank(row, rowBytes)) AddRow(row, rowBytes, evidence);
        if (evidence->looked >= kEnoughBytes) return;
        y += stride;
        if (y >= height) y -= height;
    }
}

// Whether the transitions `middle` of one pair of pixels outnumber those of
// each of the `pairs` pairs beside it (`sides` in all) by `ratio` times, and
// the excess is at least one transition in sixteen informative bytes, so that a
// few edges of a picture of another mode do not make it.
bool Outnumber(uint32_t middle, uint32_t sides, int pairs, double ratio, uint32_t informative) {
    double excess = middle - ratio * sides / pairs;
    return excess >= 0 && excess * 16 >= informative;
}

int ModeOf(const Evidence& evidence) {
    const uint32_t* c = evidence.counts;
    uint32_t informative = c[kInformative];
    if (evidence.differ == 0 || informative < kLeastEvidence) return 1;
    // Mode 0 seen in mode 1: pixels 1 and 2 differ far more often than the
    // pairs beside them.
    if (Outnumber(c[kMiddle1], c[kSides1], 2, 1.8, informative)) return 0;
    // Mode 0 of one pen a line on pen 0 (text, outlines), which mode 1 mixes.
    bool onePen0 = 20 * uint64_t(c[kOnePen0]) >= 19 * uint64_t(informative);
    bool onePen1 = 20 * uint64_t(c[kOnePen1]) >= 19 * uint64_t(informative);
    if (onePen0 && !onePen1) return 0;
    // Mode 1 seen in mode 2: pixels 3 and 4 differ far more often than the
    // pairs within each half of the byte.
    if (Outnumber(c[kMiddle2], c[kSides2], 6, 1.5, informative)) return 1;
    if (onePen1) return 1;
    return 2;
}

}  // namespace

int GuessScreenMode(const uint8_t* image) {
    Evidence evidence;
    AddRows(
        kLines, kLineBytes, [image](int32_t y) { return image + ScreenLine(y); }, &evidence);
    return ModeOf(evidence);
}

int GuessWindowMode(const uint8_t* rows, int32_t rowBytes, int32_t height) {
    if (rowBytes <= 0 || height <= 0) return 1;
    Evidence evidence;
    AddRows(
        height, rowBytes, [rows, rowBytes](int32_t y) { return rows + int64_t(rowBytes) * y; },
        &evidence);
    return ModeOf(evidence);
}
