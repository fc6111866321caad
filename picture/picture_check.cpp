#include "picture/picture_check.h"

#include "picture/screen_file.h"

bool IsProgramFile(const uint8_t* data, int32_t size) {
    return size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

bool IsCpcScreenFile(const uint8_t* data, int32_t size, int64_t fileSize) {
    if (size <= 0 || IsProgramFile(data, size)) return false;
    const uint8_t* body = data;
    int32_t length = size;
    if (HasDiskHeader(data, size, fileSize)) {
        body += kDiskHeaderSize;
        length -= kDiskHeaderSize;
    }
    if (!DecodesAsBlocks(body, length)) return length >= kLeastScreenBytes;
    // Decoded as the viewer's load decodes them, into a screen's worth of room.
    uint8_t image[kScreenImageSize];
    return DecodeScreenBlocks(body, length, image, kScreenImageSize) >= kLeastScreenBytes;
}
