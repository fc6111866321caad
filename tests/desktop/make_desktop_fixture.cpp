// Writes the pictures that the desktop tests open through the viewer's Open
// dialog, and prints where to look in the 640 x 200 picture and which colour
// each place must show.
//
//   make_desktop_fixture DIR
//
// DIR/blocks.scr: compressed, behind a disk header, with no palette file beside
// it, so the built-in palette and mode 1 apply and the mode commands take
// effect. DIR/palette.scr with DIR/palette.pal: a raw screen whose palette file
// (behind a disk header) asks for mode 0 and its own colours, which the mode
// commands cannot change. DIR/game.dsk: an extended disk image holding
// PALETTE.SCR and PALETTE.PAL (the same bytes, with a README.TXT ahead of
// them), whose thumbnail is that of palette.scr; DIR/disk.img: a standard
// image of the same files, known by its signature alone.
//
// And files that are no screen, which the file manager must not take for one:
// DIR/saver.scr, the start of a Windows program (a screen saver on Windows);
// DIR/raw.img, a raw disk image of a PC's floppy disk (blank but for its boot
// sector's signature); DIR/title.win, a window file of 16 x 2 pixels in
// mode 1, for its type. And files of other types, which the file types of
// ours must leave as they are: DIR/program.exe, the same start of a Windows
// program under its own name, and DIR/notes.txt, a text file whose first
// word is "MZ", as a program's first bytes are.
//
// Each picture is a grid of 4 x 2 solid blocks of 160 pixels by 100 lines,
// every block one pen, so a probe at a block's centre lies 80 pixels and 50
// lines from any edge however the window stretches the picture. The grid is not
// symmetric, so a picture drawn mirrored, upside down or with its lines out of
// order shows other colours at the probes.
//
// Output, one probe a line: VIEW X Y RRGGBB, X and Y in picture pixels (0..639,
// 0..199). VIEW is blocks-mode1, blocks-mode2 or palette-mode0. The colours are
// the documented ones of the computer's palette, not the renderer's output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/disk_writer.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr int kBlockWidth = 160;  // pixels: 20 screen bytes of 8 pixels
constexpr int kBlockLines = 100;
constexpr int kLineBytes = 80;
constexpr int kLines = 200;
constexpr int kImageBytes = 16384;

// A pen for every block, top row first, left to right.
typedef int BlockPens[kRows][kColumns];

// The screen byte whose pixels all show `pen`. Mode 1: a pixel's pen is bit
// 7 - k plus twice bit 3 - k, for its pixels k = 0..3. Mode 0: the left pixel's
// pen is b7 + 2 b3 + 4 b5 + 8 b1, the right one's b6 + 2 b2 + 4 b4 + 8 b0.
uint8_t Mode1Byte(int pen) { return uint8_t((pen & 1 ? 0xF0 : 0) | (pen & 2 ? 0x0F : 0)); }
uint8_t Mode0Byte(int pen) {
    return uint8_t((pen & 1 ? 0xC0 : 0) | (pen & 2 ? 0x0C : 0) | (pen & 4 ? 0x30 : 0) |
                   (pen & 8 ? 0x03 : 0));
}

// Screen line y starts at (y mod 8) x 2048 + (y div 8) x 80: the eight lines of
// a character row are 2,048 bytes apart.
int LineOffset(int y) { return (y % 8) * 2048 + (y / 8) * kLineBytes; }

Bytes ScreenImage(const BlockPens& pens, uint8_t (*byteForPen)(int)) {
    Bytes image(kImageBytes, 0);
    for (int y = 0; y < kLines; ++y) {
        for (int x = 0; x < kLineBytes; ++x) {
            int pen = pens[y / kBlockLines][x * 8 / kBlockWidth];
            image[size_t(LineOffset(y) + x)] = byteForPen(pen);
        }
    }
    return image;
}

// A palette record: the mode, two unread bytes, then 17 groups of 12 bytes whose
// first byte is the hardware colour number of pen 0..16.
Bytes PaletteRecord(int mode, const uint8_t (&colours)[16]) {
    Bytes record(3 + 17 * 12, 0);
    record[0] = uint8_t(mode);
    for (int pen = 0; pen < 16; ++pen)
        for (int i = 0; i < 12; ++i) record[size_t(3 + 12 * pen + i)] = colours[pen];
    return record;
}

// Prints a probe at the centre of every block whose pen has a colour in
// `rgb` (-1: no probe, the block is not one solid colour in this view).
void PrintProbes(const char* view, const BlockPens& pens, const long (&rgb)[16]) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            long colour = rgb[pens[row][column]];
            if (colour < 0) continue;
            std::printf("%s %d %d %06lX\n", view, column * kBlockWidth + kBlockWidth / 2,
                        row * kBlockLines + kBlockLines / 2, colour);
        }
    }
}

// The built-in palette: pens 0..3 white, black, red, blue in mode 1.
constexpr BlockPens kBlocksPens = {{2, 1, 3, 0}, {3, 0, 2, 1}};
constexpr long kBuiltInMode1[16] = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF, -1, -1, -1, -1,
                                    -1,       -1,       -1,       -1,       -1, -1, -1, -1};
// In mode 2 every bit is a pixel of pen 0 (white) or pen 1 (black): the mode 1
// bytes of pen 3 (0xFF) and pen 0 (0x00) stay solid, black and white; those of
// pens 1 and 2 (0xF0, 0x0F) become stripes four pixels wide.
constexpr long kBuiltInMode2[16] = {0xFFFFFF, -1, -1, 0x000000, -1, -1, -1, -1,
                                    -1,       -1, -1, -1,       -1, -1, -1, -1};

// The palette file's colours: hardware colour numbers as files store them, and
// their documented red, green, blue.
constexpr BlockPens kPalettePens = {{2, 3, 4, 5}, {6, 7, 8, 9}};
constexpr uint8_t kPaletteColours[16] = {0x54, 0x40, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                                         0x4E, 0x5C, 0x54, 0x54, 0x54, 0x54, 0x54, 0x54};
constexpr long kPaletteRgb[16] = {-1,       -1,       0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                  0x00FFFF, 0xFF00FF, 0xFF6000, 0x600000, -1,       -1,
                                  -1,       -1,       -1,       -1};

// The start of a Windows program: the DOS header ("MZ", and at 0x3C where the
// program's own header begins), then that header's "PE" signature.
Bytes ProgramStart() {
    Bytes program(1024, 0);
    program[0] = 'M';
    program[1] = 'Z';
    program[0x3C] = 0x80;
    const uint8_t signature[] = {'P', 'E', 0, 0};
    std::copy(signature, signature + 4, program.begin() + 0x80);
    return program;
}

// A text file that begins as a DOS program does, with "MZ".
Bytes NotesText() {
    const std::string text = "MZ, the initials on the first line of these notes.\nNothing else.\n";
    return Bytes(text.begin(), text.end());
}

// A blank 1.44 MB floppy disk whose boot sector ends in 0x55 0xAA.
Bytes PcFloppyImage() {
    Bytes image(1474560, 0);
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}

// A window file: its rows (two of 16 pixels in mode 1, four bytes each), then
// the unused bits of a row, the width of 32 in the 640-wide grid, the height
// and an unread byte.
Bytes WindowFile() {
    Bytes window(8, Mode1Byte(2));
    const uint8_t trailer[] = {0, 32, 0, 2, 3};
    window.insert(window.end(), trailer, trailer + 5);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    // "MJH" blocks of 2,048 image bytes each, the solid rows as run tokens.
    Bytes blocks = Concat(DiskHeader("BLOCKS  SCR"),
                          EncodeScreenBlocks(ScreenImage(kBlocksPens, Mode1Byte), 2048));
    Bytes palette = Concat(DiskHeader("PALETTE PAL"), PaletteRecord(0, kPaletteColours));
    Bytes paletteScreen = ScreenImage(kPalettePens, Mode0Byte);
    const std::vector<TestFile> diskFiles = {
        {0, "README.TXT", Bytes{'H', 'I', '\r', '\n', 0x1A}},
        {0, "PALETTE.SCR", paletteScreen},
        {0, "PALETTE.PAL", palette},
    };
    DiskLayout extended = FormattedDisk(TestFormat::kData, true, 1);
    WriteFiles(&extended, TestFormat::kData, diskFiles);
    DiskLayout standard = FormattedDisk(TestFormat::kSystem, false, 1);
    WriteFiles(&standard, TestFormat::kSystem, diskFiles);
    // An overscan pair and a sprite bank, each with the file it needs beside it.
    const uint8_t inks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                              0x40, 0x44, 0x5C, 0x56, 0x58, 0x46, 0x5E, 0x5F};
    Bytes pair = PairMemory(0, nullptr, inks);
    const uint16_t kSpriteWords[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123,
                                       0x0456, 0x0789, 0x0ABC, 0x0DEF, 0x0F0F,
                                       0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
    if (!WriteFileBytes(dir + "/blocks.scr", blocks) ||
        !WriteFileBytes(dir + "/palette.scr", paletteScreen) ||
        !WriteFileBytes(dir + "/palette.pal", palette) ||
        !WriteFileBytes(dir + "/game.dsk", WriteDiskImage(extended)) ||
        !WriteFileBytes(dir + "/disk.img", WriteDiskImage(standard)) ||
        !WriteFileBytes(dir + "/saver.scr", ProgramStart()) ||
        !WriteFileBytes(dir + "/raw.img", PcFloppyImage()) ||
        !WriteFileBytes(dir + "/title.win", WindowFile()) ||
        !WriteFileBytes(dir + "/program.exe", ProgramStart()) ||
        !WriteFileBytes(dir + "/notes.txt", NotesText()) ||
        !WriteFileBytes(dir + "/pair.go1", PairFirstHalf(pair)) ||
        !WriteFileBytes(dir + "/pair.go2", PairSecondHalf(pair)) ||
        !WriteFileBytes(dir + "/sprites.spr", SpriteBankBody(16)) ||
        !WriteFileBytes(dir + "/sprites.kit", SpritePaletteBytes(kSpriteWords))) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], dir.c_str());
        return 1;
    }
    PrintProbes("blocks-mode1", kBlocksPens, kBuiltInMode1);
    PrintProbes("blocks-mode2", kBlocksPens, kBuiltInMode2);
    PrintProbes("palette-mode0", kPalettePens, kPaletteRgb);
    return 0;
}
