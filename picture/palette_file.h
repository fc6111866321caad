// Palette files: the colours and screen mode of a picture, in a file beside the
// screen file with the extension "pal", or the built-in palette.
#ifndef QPV_PICTURE_PALETTE_FILE_H
#define QPV_PICTURE_PALETTE_FILE_H

#include <cstdint>

#include "picture/disk_header.h"
#include "picture/file_read.h"

// A palette record: byte 0 the screen mode, bytes 1 and 2 unused, then 17
// groups of 12 bytes from offset 3, the first byte of group i being the
// hardware colour number of pen i.
constexpr int32_t kPaletteGroups = 17;
constexpr int32_t kPaletteGroupSize = 12;
constexpr int32_t kPaletteColourOffset = 3;
constexpr int32_t kBuiltInPaletteSize = kPaletteColourOffset + kPaletteGroups * kPaletteGroupSize;

// The record bytes that the viewer reads: the mode byte and the first byte of
// each group, the last at 3 + 12 x 16.
constexpr int32_t kPaletteRecordBytesRead =
    kPaletteColourOffset + (kPaletteGroups - 1) * kPaletteGroupSize + 1;

// The most bytes of a palette file that can change what is shown: the disk
// header and the record bytes read.
constexpr int32_t kPaletteFileReadLimit = kDiskHeaderSize + kPaletteRecordBytesRead;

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

// The path of the palette file that belongs to `screenPath`: the file beside
// it with the extension "pal" (MakePalettePath), found whatever its case
// (FindFileAnyCase). A new string the caller frees with std::free, or null
// when memory runs out.
char* FindPaletteFile(const char* screenPath);

// Reads the bytes that matter of the palette file that belongs to `screenPath`
// (FindPaletteFile) into `file` (the caller owns and keeps them) and returns
// the record in use. A palette file that is missing or cannot be read means
// the built-in palette; `facts`, when given, tells which (its error is ENOENT
// for a missing file).
PaletteRecord LoadPalette(const char* screenPath, FileBytes* file, FileFacts* facts = nullptr);

// The same for the palette file at `palettePath`, found already; null (no
// memory for its name) means the built-in palette.
PaletteRecord ReadPaletteFile(const char* palettePath, FileBytes* file, FileFacts* facts = nullptr);

// The record in use for the palette file bytes `file`: the record after a disk
// header, or from the first byte, or the built-in one for no bytes or a header
// alone. `fileSize`, when given, is the size of the whole file whose start the
// bytes are (HasDiskHeader).
PaletteRecord PaletteFromFile(FileBytes file, int64_t fileSize = -1);

// The screen mode, 0, 1 or 2, that a record asks for; any other value is 0.
int PaletteMode(PaletteRecord record);

#endif
