// Overscan pictures: pictures larger than the screen, which the display
// hardware shows from 32 KB of memory with its registers set past the
// standard screen's, in the three layouts a paint program and its users saved
// them in. Every address is a CPC memory address; each file's own bytes (after
// its disk header, the length the header gives) are placed in a 64 KB memory
// at the address they load to, and the picture is what the display walk
// (crtc_walk.h) shows from there.
//
// - A pair, NAME.GO1 and NAME.GO2, 16 KB each: GO1 is memory &0020-&401F and
//   GO2 &4000-&7FFF (GO1's last 32 bytes are GO2's first 32). R1 48, R6 34,
//   start &0C10: 768 x 272 on the grid. GO2 offset &3F50 holds the mode (low
//   two bits), &3F10 the pair's Plus palette (16 words 0x0GRB), &3F00 16
//   hardware inks for a machine without it. The lines past 272 hold the paint
//   program's toolbar and are not shown.
// - A BASIC program named *.SCR (disk header type 0, loaded at &0170) that
//   sets mode 0 and the same display from start &0D00 (memory &0200). Its
//   colours: the 32-byte Plus palette at &0801 when the byte at &01AC is 1,
//   else the 16 hardware inks at &7F00.
// - A self-displaying file (loaded at &0200, run from &0811): CRTC register
//   and value pairs from &0847 to the first pair of register 0, which is not
//   applied, the mode at &0800 and the firmware inks of pens 0 to 15 at &0801.
//   Registers the list does not set keep the standard screen's values.
//
// Guarantee: whatever the bytes, a loaded picture's layout has 1 to 255
// words a line and 1 to 127 rows, every byte its walk reads lies in its 64 KB
// memory, and nothing past the bytes given is read.
#ifndef QPV_PICTURE_OVERSCAN_FILE_H
#define QPV_PICTURE_OVERSCAN_FILE_H

#include <cstdint>
#include <vector>

#include "picture/crtc_walk.h"
#include "picture/disk_header.h"
#include "picture/firmware_inks.h"
#include "picture/plus_palette.h"

// The most bytes of an overscan file that can matter: its header and all the
// memory it can load into.
constexpr int32_t kOverscanFileReadLimit = kDiskHeaderSize + kCrtcMemorySize;

// The layout of a pair, and of the BASIC program, which differ in the start.
constexpr CrtcLayout kOverscanPairLayout{48, 34, 0x0C10};
constexpr CrtcLayout kBasicOverscanLayout{48, 34, 0x0D00};

// Where each half of a pair and the BASIC program load.
constexpr uint16_t kPairFirstLoad = 0x0020;
constexpr uint16_t kPairSecondLoad = 0x4000;
constexpr uint16_t kBasicProgramLoad = 0x0170;

// The header of a self-displaying file: where it loads and where it runs.
constexpr uint16_t kSelfDisplayingLoad = 0x0200;
constexpr uint16_t kSelfDisplayingExec = 0x0811;

struct OverscanPicture {
    CrtcLayout layout;
    OwnPalette palette;           // the mode and, unless plusColours, the pens' colours
    bool plusColours;             // `plus` gives the pens' colours
    PlusPalette plus;             // the Plus palette the file holds
    std::vector<uint8_t> memory;  // kCrtcMemorySize bytes: the files' bytes, else zero
};

// The picture's mode, 0, 1 or 2.
inline int OverscanMode(const OverscanPicture& picture) {
    return PaletteMode(OwnPaletteRecord(picture.palette));
}

// Whether a file's header makes it self-displaying: loaded at &0200, run from
// &0811. Such a file named *.GO1 is one of these, not half of a pair.
bool IsSelfDisplayingOverscan(const uint8_t* data, int32_t size);

// Whether a file's header is a BASIC program's (type 0, loaded at &0170), as
// an overscan screen saved as a BASIC program is when it is named *.SCR.
bool IsBasicProgram(const uint8_t* data, int32_t size);

// Loads a pair from the bytes of its halves. Always succeeds: what the files
// do not reach is zero.
void LoadOverscanPair(const uint8_t* first, int32_t firstSize, const uint8_t* second,
                      int32_t secondSize, OverscanPicture* picture);

// Loads an overscan screen saved as a BASIC program. Always succeeds.
void LoadBasicOverscan(const uint8_t* data, int32_t size, OverscanPicture* picture);

// Loads a self-displaying file. Returns false when its registers show no
// picture (R1 or R6 is 0); the picture is then empty.
bool LoadSelfDisplayingOverscan(const uint8_t* data, int32_t size, OverscanPicture* picture);

#endif
