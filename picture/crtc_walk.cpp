#include "picture/crtc_walk.h"

#include <algorithm>
#include <cstring>

void CrtcLineBytes(const CrtcLayout& layout, const uint8_t* memory, int32_t y, uint8_t* bytes) {
    int32_t row = y / kCrtcRowLines, line = y % kCrtcRowLines;
    // Words lie two bytes apart until the counter's low 10 bits run over, into
    // the next bank (or, past &3FFF, back to the first): each run is copied whole.
    for (int32_t word = 0; word < layout.wordsPerLine;) {
        uint32_t address = CrtcDisplayAddress(layout, row, line, word);
        int32_t inBlock = int32_t(0x400 - ((address >> 1) & 0x3FF));
        int32_t run = std::min(inBlock, layout.wordsPerLine - word);
        std::memcpy(bytes + 2 * word, memory + address, size_t(2 * run));
        word += run;
    }
}
