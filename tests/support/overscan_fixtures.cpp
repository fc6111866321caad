#include "tests/support/overscan_fixtures.h"

#include "tests/support/picture_fixtures.h"
#include "tests/support/window_fixtures.h"

namespace {

int Bit(int value, int n) { return (value >> n) & 1; }

// The address of the byte the hardware shows for memory address counter
// `ma`, raster line `line` and byte `half` of the word: bits 15-14 are MA13
// and MA12, 13-11 the raster line, 10-1 MA9 to MA0, 0 the byte of the word.
uint32_t HardwareAddress(uint32_t ma, int line, int half) {
    uint32_t address = uint32_t(half);
    for (int n = 0; n < 10; ++n) address |= uint32_t(Bit(int(ma), n)) << (n + 1);
    for (int n = 0; n < 3; ++n) address |= uint32_t(Bit(line, n)) << (n + 11);
    address |= uint32_t(Bit(int(ma), 12)) << 14 | uint32_t(Bit(int(ma), 13)) << 15;
    return address;
}

void PutWords(Bytes* memory, uint32_t at, const uint16_t* words, int count) {
    for (int i = 0; i < count; ++i) {
        (*memory)[at + 2 * i] = uint8_t(words[i]);
        (*memory)[at + 2 * i + 1] = uint8_t(words[i] >> 8);
    }
}

void PutBytes(Bytes* memory, uint32_t at, const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) (*memory)[at + i] = bytes[i];
}

// `body` on a disk with a header of `type`, `load` and `exec`, padded to whole
// records.
Bytes DiskFile(const std::string& name, uint8_t type, uint16_t load, uint16_t exec,
               const Bytes& body) {
    Bytes file = Concat(DiskHeaderFor(name, type, load, uint32_t(body.size()), exec), body);
    file.resize((file.size() + 127) / 128 * 128, 0x1A);
    return file;
}

// The CRTC pairs of the real files.
Bytes RegisterPairs(const CrtcLayout& layout) {
    return {1,  uint8_t(layout.wordsPerLine), 2,  50,
            6,  uint8_t(layout.rows),         7,  35,
            12, uint8_t(layout.start >> 8),   13, uint8_t(layout.start)};
}

}  // namespace

uint8_t Mode0Byte(int left, int right) {
    return uint8_t(Bit(left, 0) << 7 | Bit(left, 1) << 3 | Bit(left, 2) << 5 | Bit(left, 3) << 1 |
                   Bit(right, 0) << 6 | Bit(right, 1) << 2 | Bit(right, 2) << 4 |
                   Bit(right, 3) << 0);
}

int KnownOverscanPen(int32_t y, int32_t pixel) { return (pixel * 5 + y * 3 + pixel / 7) % 16; }

Bytes KnownOverscanMemory(const CrtcLayout& layout) {
    Bytes memory(0x10000, 0);
    for (int32_t row = 0; row < layout.rows; ++row) {
        for (int line = 0; line < 8; ++line) {
            int32_t y = row * 8 + line;
            // The counter runs on from the row's start, word by word.
            uint32_t ma = (layout.start + uint32_t(row * layout.wordsPerLine)) & 0x3FFF;
            for (int32_t word = 0; word < layout.wordsPerLine; ++word, ma = (ma + 1) & 0x3FFF) {
                for (int half = 0; half < 2; ++half) {
                    int32_t pixel = 2 * (2 * word + half);
                    memory[HardwareAddress(ma, line, half)] =
                        Mode0Byte(KnownOverscanPen(y, pixel), KnownOverscanPen(y, pixel + 1));
                }
            }
        }
    }
    return memory;
}

Bytes MemorySpan(const Bytes& memory, uint32_t from, uint32_t to) {
    return Bytes(memory.begin() + from, memory.begin() + to);
}

Bytes PairMemory(int mode, const uint16_t* plus, const uint8_t* inks) {
    Bytes memory = KnownOverscanMemory(CrtcLayout{48, 34, 0x0C10});
    memory[0x7F50] = uint8_t(mode);
    if (plus != nullptr) PutWords(&memory, 0x7F10, plus, 16);
    PutBytes(&memory, 0x7F00, inks, 16);
    return memory;
}

Bytes PairFirstHalf(const Bytes& memory, const std::string& name) {
    return DiskFile(name, 2, 0x0020, 0, MemorySpan(memory, 0x0020, 0x4020));
}

Bytes PairSecondHalf(const Bytes& memory, const std::string& name) {
    return DiskFile(name, 2, 0x4000, 0, MemorySpan(memory, 0x4000, 0x8000));
}

Bytes BasicOverscanFile(const uint16_t* plus, const uint8_t* inks) {
    CrtcLayout layout{48, 34, 0x0D00};
    Bytes memory = KnownOverscanMemory(layout);
    Bytes pairs = RegisterPairs(layout);
    PutBytes(&memory, 0x018D, pairs.data(), int(pairs.size()));
    if (plus != nullptr) {
        memory[0x01AC] = 1;
        PutWords(&memory, 0x0801, plus, 16);
    }
    // The inks are there either way; the flag chooses.
    PutBytes(&memory, 0x7F00, inks, 16);
    return DiskFile("PICTURE SCR", 0, 0x0170, 0, MemorySpan(memory, 0x0170, 0x8000));
}

Bytes SelfDisplayingFile(const CrtcLayout& layout, int mode, const uint8_t* inks,
                         const std::string& name) {
    Bytes memory = KnownOverscanMemory(layout);
    memory[0x0800] = uint8_t(mode);
    PutBytes(&memory, 0x0801, inks, 16);
    Bytes pairs = RegisterPairs(layout);
    pairs.insert(pairs.end(), {0, 0, 1, 1});  // the end, and a pair past it
    PutBytes(&memory, 0x0847, pairs.data(), int(pairs.size()));
    return DiskFile(name, 2, 0x0200, 0x0811, MemorySpan(memory, 0x0200, 0x8000));
}

Bytes ScreenWithRoutine(uint8_t mode, const uint8_t* inks) {
    Bytes screen = MarkedScreen();
    const uint8_t code[6] = {0x3A, 0xD0, 0xD7, 0xCD, 0x1C, 0xBD};
    PutBytes(&screen, 0x07D0, code, 6);
    screen[0x17D0] = mode;
    PutBytes(&screen, 0x17D1, inks, 16);
    return screen;
}

int SpritePen(int32_t sprite, int32_t x, int32_t y) { return (sprite * 3 + x + 2 * y) % 16; }

Bytes SpriteBankBody(int32_t sprites) {
    Bytes body;
    for (int32_t s = 0; s < sprites; ++s)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                body.push_back(uint8_t((x * 7 + y) << 4 | SpritePen(s, x, y)));
    return body;
}

Bytes SpritePaletteBytes(const uint16_t (&words)[15]) {
    Bytes bytes;
    for (uint16_t word : words) bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)});
    return bytes;
}
