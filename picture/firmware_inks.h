// The firmware's ink numbers, 0 to 26, and the hardware colour numbers the
// firmware sends for them; and palette records made from a file's own mode and
// colours, so that a picture that carries them is drawn as a palette file's is.
//
// An ink number is 9 x green + 3 x red + blue, each gun 0 (off), 1 (half) or
// 2 (full). Ink 0 is black (hardware &54), 13 grey (&40), 26 white (&4B).
#ifndef QPV_PICTURE_FIRMWARE_INKS_H
#define QPV_PICTURE_FIRMWARE_INKS_H

#include <cstdint>

#include "picture/palette_file.h"

// The inks of the 16 pens a picture can hold.
constexpr int32_t kPictureInks = 16;

// The firmware's inks: 0 to 26.
constexpr int32_t kFirmwareInks = 27;

// The hardware colour number, in the palette files' numbering (&40 to &5F),
// that the firmware sends for ink `ink`. Only the low five bits of a byte are
// taken, as the firmware takes them; 27 to 31 are the five hardware numbers
// that 0 to 26 leave out, each a colour already among them.
uint8_t FirmwareInkColour(uint8_t ink);

// A palette record, laid out as a palette file's, that holds `mode` and the
// hardware colour numbers `colours` of pens 0 to 15; its border is the
// built-in palette's.
struct OwnPalette {
    uint8_t bytes[kBuiltInPaletteSize];
};

void MakeOwnPalette(int mode, const uint8_t colours[kPictureInks], OwnPalette* palette);

// The same from the firmware inks of pens 0 to 15.
void MakeOwnPaletteFromInks(int mode, const uint8_t inks[kPictureInks], OwnPalette* palette);

// The record of an own palette, as a palette file's would be.
inline PaletteRecord OwnPaletteRecord(const OwnPalette& palette) {
    return PaletteRecord{palette.bytes, kBuiltInPaletteSize};
}

// The screen mode of a mode byte: its low two bits, mode 3 drawn as mode 0.
inline int ModeOfByte(uint8_t byte) { return (byte & 3) == 3 ? 0 : byte & 3; }

#endif
