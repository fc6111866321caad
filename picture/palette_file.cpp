#include "picture/palette_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "picture/file_name_case.h"

#define PEN(colour) \
    colour, colour, colour, colour, colour, colour, colour, colour, colour, colour, colour, colour

// Mode 1, then sixteen pens of hardware colours in the files' numbering
// (0x40 to 0x5F), then the border as group 16.
// clang-format off
const uint8_t BuiltInPalette[kBuiltInPaletteSize] = {
    0x01, 0xFF, 0x19,  // mode 1, two unused bytes
    PEN(0x4B),  // pen 0: red, green, blue FF FF FF
    PEN(0x54),  // pen 1: red, green, blue 00 00 00
    PEN(0x4C),  // pen 2: red, green, blue FF 00 00
    PEN(0x55),  // pen 3: red, green, blue 00 00 FF
    PEN(0x44),  // pen 4: red, green, blue 00 00 60
    PEN(0x4A),  // pen 5: red, green, blue FF FF 00
    PEN(0x53),  // pen 6: red, green, blue 00 FF FF
    PEN(0x4D),  // pen 7: red, green, blue FF 00 FF
    PEN(0x46),  // pen 8: red, green, blue 00 60 60
    PEN(0x5E),  // pen 9: red, green, blue 60 60 00
    PEN(0x47),  // pen 10: red, green, blue FF 60 60
    PEN(0x52),  // pen 11: red, green, blue 00 FF 00
    PEN(0x45),  // pen 12: red, green, blue FF 00 60
    PEN(0x57),  // pen 13: red, green, blue 00 60 FF
    PEN(0x5C),  // pen 14: red, green, blue 60 00 00
    PEN(0x4B),  // pen 15: red, green, blue FF FF FF
    PEN(0x00),  // group 16: red, green, blue 60 60 60
};
// clang-format on

#undef PEN

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

PaletteRecord BuiltInPaletteRecord() { return PaletteRecord{BuiltInPalette, kBuiltInPaletteSize}; }

bool IsBuiltInPalette(PaletteRecord record) { return record.bytes == BuiltInPalette; }

unsigned ExtensionLength(const char* path) {
    size_t n = std::strlen(path);
    // The first character is never taken for the dot of an extension (".scr"),
    // and the search ends at the file name: a folder's dot is not the file's.
    for (size_t i = n; i-- > 1;) {
        if (IsSeparator(path[i])) return 0;
        if (path[i] == '.') return unsigned(n - i - 1);
    }
    return 0;
}

char* MakePalettePath(const char* path, const char* extension) {
    size_t n = std::strlen(path);
    size_t e = ExtensionLength(path);
    // Without an extension (or with an empty one) the new one is appended after
    // a dot; otherwise it replaces the old one, keeping the dot.
    size_t keep = e == 0 ? n : n - e;
    size_t extensionLength = std::strlen(extension);
    char* result = static_cast<char*>(std::malloc(keep + 1 + extensionLength + 1));
    if (result == nullptr) return nullptr;
    std::memcpy(result, path, keep);
    char* tail = result + keep;
    if (e == 0) *tail++ = '.';
    std::memcpy(tail, extension, extensionLength + 1);
    return result;
}

char* FindPaletteFile(const char* screenPath) {
    char* named = MakePalettePath(screenPath, "pal");
    if (named == nullptr) return nullptr;
    char* found = FindFileAnyCase(named);
    std::free(named);
    return found;
}

PaletteRecord LoadPalette(const char* screenPath, FileBytes* file, FileFacts* facts) {
    char* palettePath = FindPaletteFile(screenPath);
    PaletteRecord record = ReadPaletteFile(palettePath, file, facts);
    std::free(palettePath);
    return record;
}

PaletteRecord ReadPaletteFile(const char* palettePath, FileBytes* file, FileFacts* facts) {
    file->data = nullptr;
    file->size = 0;
    FileFacts found{ENOMEM, 0};
    if (facts == nullptr) facts = &found;
    *facts = found;
    if (palettePath == nullptr) return BuiltInPaletteRecord();
    if (!ReadFileStart(palettePath, kPaletteFileReadLimit, file, facts))
        return BuiltInPaletteRecord();
    return PaletteFromFile(*file, facts->size);
}

PaletteRecord PaletteFromFile(FileBytes file, int64_t fileSize) {
    if (file.data == nullptr || file.size == 0) return BuiltInPaletteRecord();
    int32_t offset = HasDiskHeader(file.data, file.size, fileSize) ? kDiskHeaderSize : 0;
    // A file that is nothing but a disk header holds no record.
    if (file.size == offset) return BuiltInPaletteRecord();
    return PaletteRecord{file.data + offset, file.size - offset};
}

int PaletteMode(PaletteRecord record) {
    if (record.bytes == nullptr || record.size < 1) return 0;
    uint8_t mode = record.bytes[0];
    return mode <= 2 ? mode : 0;
}
