#include "tests/support/window_fixtures.h"

Bytes WindowRows(int32_t width, int32_t height) {
    int32_t rowBytes = (width + 7) / 8;
    Bytes rows(size_t(rowBytes) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < rowBytes; ++x) {
            // 0x10 to 0xF7, never 0x01 or 0x4D.
            uint8_t byte = uint8_t(0x10 + (x * 37 + y * 11) % 0xE8);
            // Column 2 of row 41 shows the case: (74 + 451) % 232 is 61, and 0x10 + 61 is 0x4D,
            // stored as 0x4E.
            rows[size_t(y) * size_t(rowBytes) + size_t(x)] = byte == 0x4D ? 0x4E : byte;
        }
    }
    return rows;
}

Bytes WindowBody(const Bytes& rows, uint16_t width, uint8_t height) {
    Bytes body(rows);
    // A width of 13 takes 2 bytes a row, so 16 - 13 leaves 3 bits unused.
    uint8_t unused = uint8_t(8 * ((width + 7) / 8) - width);
    body.insert(body.end(), {unused, uint8_t(width), uint8_t(width >> 8), height, 3});
    return body;
}

Bytes SampleWindowBody(int32_t width, int32_t height) {
    return WindowBody(WindowRows(width, height), uint16_t(width), uint8_t(height));
}

Bytes ScreenRows(const Bytes& screen, size_t left, size_t rowBytes, size_t top, size_t height) {
    Bytes rows;
    for (size_t y = top; y < top + height; ++y) {
        auto line = screen.begin() + std::ptrdiff_t(y % 8 * 2048 + y / 8 * 80 + left);
        rows.insert(rows.end(), line, line + std::ptrdiff_t(rowBytes));
    }
    return rows;
}

Bytes WindowOfScreen(const Bytes& screen, int32_t width, int32_t height) {
    Bytes rows = ScreenRows(screen, 0, size_t(width + 7) / 8, 0, size_t(height));
    return WindowBody(rows, uint16_t(width), uint8_t(height));
}

Bytes OnDisk(const Bytes& body, const std::string& name) {
    Bytes file = Concat(DiskHeaderFor(name, 2, 0x4000, uint32_t(body.size()), 0), body);
    // The header already holds the unpadded length: a 20-byte body makes 148 bytes, filled up to
    // 256.
    file.resize((file.size() + 127) / 128 * 128, 0xE5);
    return file;
}

Bytes PlusPaletteBytes(const uint16_t (&words)[16]) {
    Bytes bytes;
    for (uint16_t word : words) bytes.insert(bytes.end(), {uint8_t(word), uint8_t(word >> 8)});
    return bytes;
}
