// The display walk: the addresses the hardware shows for the standard screen
// and for the overscan layouts, across the carry from one bank to the next.
#include "picture/crtc_walk.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/overscan_fixtures.h"

namespace {

// The standard screen's walk is the screen's own line layout at &C000: lines
// of 80 bytes, the eight lines of a character row 2,048 bytes apart.
TEST(CrtcDisplayAddress, StandardScreenIsTheScreenLayout) {
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t word = 0; word < 40; ++word)
            ASSERT_EQ(CrtcDisplayAddress(kStandardScreenLayout, y / 8, y % 8, word),
                      uint32_t(0xC000 + (y % 8) * 2048 + (y / 8) * 80 + 2 * word))
                << y << " " << word;
}

TEST(CrtcDisplayAddress, OverscanAddresses) {
    struct Case {
        const char* name;
        CrtcLayout layout;
        int32_t row, line, word;
        uint32_t address;
    };
    const CrtcLayout pair{48, 34, 0x0C10};
    const Case cases[] = {
        {"PairFirstByte", pair, 0, 0, 0, 0x0020},
        {"PairSecondLine", pair, 0, 1, 0, 0x0820},
        {"PairSecondRow", pair, 1, 0, 0, 0x0080},
        // MA &0FFF is the last word of the first bank; &1000 the first of the
        // second, at row 21 (21 x 48 = &3F0 words on).
        {"LastWordOfFirstBank", pair, 20, 0, 47, 0x07FE},
        {"FirstWordOfSecondBank", pair, 21, 0, 0, 0x4000},
        {"FirstWordOfSecondBankLine7", pair, 21, 7, 0, 0x7800},
        {"PairLastWord", pair, 33, 7, 47, 0x7CDE},
        {"BasicFirstByte", CrtcLayout{48, 34, 0x0D00}, 0, 0, 0, 0x0200},
        // The counter has 14 bits: &3FFF runs on to 0.
        {"CounterWraps", CrtcLayout{1, 2, 0x3FFF}, 1, 0, 0, 0x0000},
        {"Bank3", CrtcLayout{40, 25, 0x3000}, 0, 7, 39, 0xF84E},
        // Bits 14 and 15 of the start are not the counter's.
        {"StartHighBits", CrtcLayout{40, 25, 0xF000}, 0, 0, 0, 0xC000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrtcDisplayAddress(c.layout, c.row, c.line, c.word), c.address) << c.name;
}

// Each line is the bytes the walk shows, also where the counter wraps from
// the last bank to the first.
TEST(CrtcLineBytes, TakesEachWordsTwoBytes) {
    const CrtcLayout layouts[] = {{48, 34, 0x0C10}, {64, 16, 0x3F00}, {1, 1, 0}};
    for (const CrtcLayout& layout : layouts) {
        Bytes memory = KnownOverscanMemory(layout);
        Bytes line(size_t(2 * layout.wordsPerLine));
        for (int32_t y : {0, 7, CrtcPictureHeight(layout) - 1}) {
            CrtcLineBytes(layout, memory.data(), y, line.data());
            for (int32_t b = 0; b < 2 * layout.wordsPerLine; ++b)
                ASSERT_EQ(line[size_t(b)],
                          Mode0Byte(KnownOverscanPen(y, 2 * b), KnownOverscanPen(y, 2 * b + 1)))
                    << layout.wordsPerLine << " line " << y << " byte " << b;
        }
    }
}

}  // namespace
