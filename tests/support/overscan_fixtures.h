// Overscan pictures, screens that carry their own display routine and Plus
// sprite banks, made in code for the tests and the fuzz seeds.
//
// The known overscan picture is drawn in mode 0: line y, byte b holds two
// pixels whose pens are KnownOverscanPen(y, 2b) and KnownOverscanPen(y, 2b + 1).
// Its memory is written through the display walk as the hardware makes each
// address, bit by bit, apart from the reader's own walk.
#ifndef QPV_TESTS_SUPPORT_OVERSCAN_FIXTURES_H
#define QPV_TESTS_SUPPORT_OVERSCAN_FIXTURES_H

#include <cstdint>
#include <string>

#include "picture/crtc_walk.h"
#include "tests/support/test_files.h"

// The mode-0 byte of two pixels: the left pixel's pen in bits 7, 3, 5, 1 (low
// bit first), the right pixel's in 6, 2, 4, 0.
uint8_t Mode0Byte(int left, int right);

// The pen of mode-0 pixel `pixel` (4 grid pixels wide) of line `y` of the known
// picture: different in every bank, block and row, so that any byte the walk
// takes from elsewhere shows.
int KnownOverscanPen(int32_t y, int32_t pixel);

// The 64 KB memory that shows the known picture under `layout`, zero elsewhere.
Bytes KnownOverscanMemory(const CrtcLayout& layout);

// The bytes of `memory` from `from` to `to` (not included).
Bytes MemorySpan(const Bytes& memory, uint32_t from, uint32_t to);

// A pair's memory: the known picture with `mode` at &7F50, the Plus palette
// `plus` (16 words, null for none: zero words) at &7F10 and the hardware inks
// `inks` (16) at &7F00.
Bytes PairMemory(int mode, const uint16_t* plus, const uint8_t* inks);

// The halves of a pair, each a disk file of 16 KB with its header: GO1 the
// memory &0020-&401F, GO2 &4000-&7FFF.
Bytes PairFirstHalf(const Bytes& memory, const std::string& name = "PICTURE GO1");
Bytes PairSecondHalf(const Bytes& memory, const std::string& name = "PICTURE GO2");

// An overscan screen saved as a BASIC program (type 0, loaded at &0170): the
// known picture from &0D00, its CRTC pairs at &018D, and its colours: with
// `plus` the flag at &01AC and the Plus palette at &0801, else the hardware
// inks `inks` at &7F00.
Bytes BasicOverscanFile(const uint16_t* plus, const uint8_t* inks);

// A self-displaying overscan file (loaded at &0200, run at &0811) showing the
// known picture under `layout`, which must leave &0800-&09FF free, with `mode`
// at &0800, the firmware inks `inks` at &0801 and the register list
// R1, R2, R6, R7, R12, R13 at &0847, ended by a pair of register 0.
Bytes SelfDisplayingFile(const CrtcLayout& layout, int mode, const uint8_t* inks,
                         const std::string& name = "PICTURE GO1");

// The self-displaying layout of the real files: 48 words by 34 rows from
// &0D00 (memory &0200).
constexpr CrtcLayout kSelfDisplayingLayout{48, 34, 0x0D00};

// A raw 16 KB screen image carrying the display routine with `mode` and the
// firmware inks `inks` of pens 0 to 15; otherwise MarkedScreen.
Bytes ScreenWithRoutine(uint8_t mode, const uint8_t* inks);

// A sprite bank's body of `sprites` sprites: sprite s, row y, column x holds
// the pen SpritePen(s, x, y) in its low four bits and noise in its high four.
Bytes SpriteBankBody(int32_t sprites);
int SpritePen(int32_t sprite, int32_t x, int32_t y);

// A sprite palette's 30 bytes: pens 1 to 15's words, low byte first.
Bytes SpritePaletteBytes(const uint16_t (&words)[15]);

#endif
