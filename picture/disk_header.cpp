#include "picture/disk_header.h"

#include "base/bytes.h"

bool HasDiskHeader(const uint8_t* data, int32_t size) {
    if (size < kDiskHeaderSize) return false;
    // The checksum covers the bytes before it.
    uint32_t sum = 0;
    for (int32_t i = 0; i < kDiskHeaderChecksumOffset; ++i) sum += data[i];
    // A real header always carries a file name, so its sum is never zero; a raw
    // dump that starts with a blank line would otherwise pass.
    if (sum == 0) return false;
    return sum == ReadU16le(data + kDiskHeaderChecksumOffset);
}

uint32_t DiskHeaderFileLength(const uint8_t* header) {
    return ReadU24le(header + kDiskHeaderLengthOffset);
}
