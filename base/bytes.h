// Little-endian fields of a file's bytes, and short copies. The computer
// stores every multi-byte number low byte first, as do the Windows resource
// formats, so one set of readers serves the picture files, the disk images and
// the menu resources.
//
// Each reader takes the bytes of one field, which the caller has checked lie
// inside its buffer; none reads past them.
#ifndef QPV_BASE_BYTES_H
#define QPV_BASE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Two bytes, low byte first.
constexpr uint16_t ReadU16le(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

// Three bytes, low byte first (the disk header's file length).
constexpr uint32_t ReadU24le(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
}

// Four bytes, low byte first.
constexpr uint32_t ReadU32le(const uint8_t* bytes) {
    return ReadU24le(bytes) | uint32_t(bytes[3]) << 24;
}

// Copies `count` bytes, 0 to 8, to `to`, which does not overlap `from`, with
// stores that cover exactly those bytes: no byte past them is touched.
inline void CopySmall(uint8_t* to, const uint8_t* from, size_t count) {
    if (count >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count > 0) {
        // 1, 2 or 3 bytes: the first, the middle and the last cover them.
        uint8_t first = from[0], middle = from[count / 2], last = from[count - 1];
        to[0] = first;
        to[count / 2] = middle;
        to[count - 1] = last;
    }
}

#endif
