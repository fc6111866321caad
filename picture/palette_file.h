// Palette files: the colours and screen mode of a picture, in a file beside the
// screen file with the extension "pal", or the built-in palette.
#ifndef QPV_PICTURE_PALETTE_FILE_H
#define QPV_PICTURE_PALETTE_FILE_H

#include <cstdint>

#include "picture/screen_file.h"

// A palette record: byte 0 the screen mode, bytes 1 and 2 unused, then 17
// groups of 12 bytes from offset 3, the first byte of group i being the
// hardware colour number of pen i.
constexpr int32_t kPaletteGroups = 17;
constexpr int32_t kPaletteGroupSize = 12;
constexpr int32_t kPaletteColourOffset = 3;
constexpr int32_t kBuiltInPaletteSize = kPaletteColourOffset + kPaletteGroups * kPaletteGroupSize;

// The record in use: the built-in one or bytes of a palette file, which may end
// before the last colour number. No record is `bytes` null.
struct PaletteRecord {
    const uint8_t* bytes;
    int32_t size;
};

extern const uint8_t BuiltInPalette[kBuiltInPaletteSize];

PaletteRecord BuiltInPaletteRecord();
bool IsBuiltInPalette(PaletteRecord record);

// The number of characters after the last '.' of the file name in `path`, or 0.
unsigned ExtensionLength(const char* path);

// A new string naming the file beside `path` with `extension`, or null when
// memory runs out. The caller frees it with std::free.
char* MakePalettePath(const char* path, const char* extension);

// The record in use for a palette file's bytes (`size` 0 for no file): the
// bytes after a disk header, or all of them; the built-in record when the file
// is empty or nothing but a disk header.
PaletteRecord PaletteFromFileBytes(const uint8_t* data, int32_t size);

// Reads the palette file that belongs to `screenPath` into `file` (the caller
// owns and keeps it) and returns the record in use.
PaletteRecord LoadPalette(const char* screenPath, FileBytes* file);

// The screen mode, 0, 1 or 2, that a record asks for; any other value is 0.
int PaletteMode(PaletteRecord record);

#endif
