#include "picture/disk_header.h"

#include <algorithm>

#include "base/bytes.h"

namespace {

// Whether the header's name field, bytes 1 to 11 (the name, then the
// extension, whose bytes keep the file's attributes in bit 7), holds what no
// file name holds: a control character, a byte past '~', or a dot, which
// stands between the name and the extension only outside the header.
bool NameFieldIsNoName(const uint8_t* header) {
    for (int32_t i = kDiskHeaderNameOffset; i < kDiskHeaderNameOffset + kDiskHeaderNameSize; ++i) {
        uint8_t c = header[i];
        if (i >= kDiskHeaderExtensionOffset) c &= 0x7F;
        if (c < 0x20 || c > 0x7E || c == '.') return true;
    }
    return false;
}

}  // namespace

bool IsDiskHeader(const uint8_t* header, int64_t fileSize) {
    // The checksum covers the bytes before it.
    uint32_t sum = 0;
    for (int32_t i = 0; i < kDiskHeaderChecksumOffset; ++i) sum += header[i];
    // A real header always carries a file name, so its sum is never zero; a raw
    // dump that starts with a blank line would otherwise pass.
    if (sum == 0 || sum != ReadU16le(header + kDiskHeaderChecksumOffset)) return false;
    // A picture's first record may pass the checksum by chance. A length past
    // the file's end alone does not tell it (a real file may have been cut
    // short), but with a name field no file name fills, nothing says header.
    return DiskHeaderFileLength(header) <= fileSize || !NameFieldIsNoName(header);
}

bool HasDiskHeader(const uint8_t* data, int32_t size, int64_t fileSize) {
    return size >= kDiskHeaderSize && IsDiskHeader(data, fileSize < size ? size : fileSize);
}

uint32_t DiskHeaderFileLength(const uint8_t* header) {
    return ReadU24le(header + kDiskHeaderLengthOffset);
}

uint8_t DiskHeaderType(const uint8_t* header) { return header[kDiskHeaderTypeOffset]; }

uint16_t DiskHeaderLoad(const uint8_t* header) { return ReadU16le(header + kDiskHeaderLoadOffset); }

uint16_t DiskHeaderExec(const uint8_t* header) { return ReadU16le(header + kDiskHeaderExecOffset); }

FileBody DeclaredBody(const uint8_t* data, int32_t size, int64_t fileSize) {
    if (!HasDiskHeader(data, size, fileSize)) return FileBody{data, size};
    int64_t declared = DiskHeaderFileLength(data);
    return FileBody{data + kDiskHeaderSize,
                    int32_t(std::min<int64_t>(declared, size - kDiskHeaderSize))};
}
