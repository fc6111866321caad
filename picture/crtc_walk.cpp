#include "picture/crtc_walk.h"

void CrtcLineBytes(const CrtcLayout& layout, const uint8_t* memory, int32_t y, uint8_t* bytes) {
    int32_t row = y / kCrtcRowLines, line = y % kCrtcRowLines;
    for (int32_t word = 0; word < layout.wordsPerLine; ++word) {
        // A word's two bytes lie in the same line block: the address is even.
        uint32_t address = CrtcDisplayAddress(layout, row, line, word);
        bytes[2 * word] = memory[address];
        bytes[2 * word + 1] = memory[address + 1];
    }
}
