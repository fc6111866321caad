#include "picture/overscan_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Offsets of a pair's second half (memory &4000 on) that hold its colours and
// mode.
constexpr uint32_t kPairInks = kPairSecondLoad + 0x3F00;
constexpr uint32_t kPairPlusPalette = kPairSecondLoad + 0x3F10;
constexpr uint32_t kPairMode = kPairSecondLoad + 0x3F50;

// The BASIC program's colours: a flag, the Plus palette it chooses, and the
// hardware inks otherwise.
constexpr uint32_t kBasicPlusFlag = 0x01AC;
constexpr uint32_t kBasicPlusPalette = 0x0801;
constexpr uint32_t kBasicInks = 0x7F00;

// The self-displaying file's mode, firmware inks and register list.
constexpr uint32_t kSelfMode = 0x0800;
constexpr uint32_t kSelfInks = 0x0801;
constexpr uint32_t kSelfRegisters = 0x0847;

// Empties `picture` and gives it a zero 64 KB memory.
void StartPicture(OverscanPicture* picture, const CrtcLayout& layout) {
    picture->layout = layout;
    picture->plusColours = false;
    picture->plus = PlusPalette{};
    picture->memory.assign(size_t(kCrtcMemorySize), 0);
    std::memcpy(picture->palette.bytes, BuiltInPalette, kBuiltInPaletteSize);
}

// Copies a file's own bytes into the memory from `load` on; what would run
// past &FFFF is not loaded.
void LoadInto(OverscanPicture* picture, uint32_t load, const uint8_t* data, int32_t size) {
    FileBody body = DeclaredBody(data, size);
    int64_t room = int64_t(kCrtcMemorySize) - load;
    int64_t count = std::clamp<int64_t>(body.size, 0, room);
    if (count > 0) std::memcpy(picture->memory.data() + load, body.bytes, size_t(count));
}

// The pens' colours from 16 hardware inks in memory, with `mode`.
void UseInks(OverscanPicture* picture, int mode, uint32_t at) {
    MakeOwnPalette(mode, picture->memory.data() + at, &picture->palette);
}

// The pens' colours from a Plus palette in memory, with `mode`.
void UsePlusPalette(OverscanPicture* picture, int mode, uint32_t at) {
    picture->palette.bytes[0] = uint8_t(mode);
    picture->plusColours = true;
    LoadPlusWords(picture->memory.data() + at, 0, kPlusPalettePens, &picture->plus);
}

bool AllZero(const uint8_t* bytes, size_t count) {
    return std::all_of(bytes, bytes + count, [](uint8_t byte) { return byte == 0; });
}

// Applies the CRTC pairs from `at` to the first of register 0 (or the end of
// memory) to `layout`: R1, R6, R12 and R13, each as wide as the CRTC holds
// it; other registers do not place the picture.
void ApplyRegisters(const std::vector<uint8_t>& memory, uint32_t at, CrtcLayout* layout) {
    for (; at + 1 < memory.size() && memory[at] != 0; at += 2) {
        uint8_t value = memory[at + 1];
        switch (memory[at]) {
            case 1:
                layout->wordsPerLine = value;
                break;
            case 6:
                layout->rows = value & 0x7F;
                break;
            case 12:
                layout->start = uint16_t((value & 0x3F) << 8 | (layout->start & 0xFF));
                break;
            case 13:
                layout->start = uint16_t((layout->start & 0x3F00) | value);
                break;
            default:
                break;
        }
    }
}

}  // namespace

bool IsSelfDisplayingOverscan(const uint8_t* data, int32_t size) {
    return HasDiskHeader(data, size) && DiskHeaderLoad(data) == kSelfDisplayingLoad &&
           DiskHeaderExec(data) == kSelfDisplayingExec;
}

bool IsBasicProgram(const uint8_t* data, int32_t size) {
    return HasDiskHeader(data, size) && DiskHeaderType(data) == 0 &&
           DiskHeaderLoad(data) == kBasicProgramLoad;
}

void LoadOverscanPair(const uint8_t* first, int32_t firstSize, const uint8_t* second,
                      int32_t secondSize, OverscanPicture* picture) {
    StartPicture(picture, kOverscanPairLayout);
    // GO1 ends with the 32 bytes GO2 starts with; GO2's are loaded last.
    LoadInto(picture, kPairFirstLoad, first, firstSize);
    LoadInto(picture, kPairSecondLoad, second, secondSize);
    int mode = ModeOfByte(picture->memory[kPairMode]);
    // A pair saved without a Plus palette holds 16 zero words there.
    if (AllZero(picture->memory.data() + kPairPlusPalette, kPlusPaletteSize))
        UseInks(picture, mode, kPairInks);
    else
        UsePlusPalette(picture, mode, kPairPlusPalette);
}

void LoadBasicOverscan(const uint8_t* data, int32_t size, OverscanPicture* picture) {
    StartPicture(picture, kBasicOverscanLayout);
    LoadInto(picture, kBasicProgramLoad, data, size);
    // The program sets mode 0.
    if (picture->memory[kBasicPlusFlag] == 1)
        UsePlusPalette(picture, 0, kBasicPlusPalette);
    else
        UseInks(picture, 0, kBasicInks);
}

bool LoadSelfDisplayingOverscan(const uint8_t* data, int32_t size, OverscanPicture* picture) {
    StartPicture(picture, kStandardScreenLayout);
    LoadInto(picture, kSelfDisplayingLoad, data, size);
    ApplyRegisters(picture->memory, kSelfRegisters, &picture->layout);
    if (picture->layout.wordsPerLine == 0 || picture->layout.rows == 0) {
        picture->memory.clear();
        return false;
    }
    MakeOwnPaletteFromInks(ModeOfByte(picture->memory[kSelfMode]),
                           picture->memory.data() + kSelfInks, &picture->palette);
    return true;
}
