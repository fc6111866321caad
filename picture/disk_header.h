// The disk system's file header: 128 bytes that a file saved to disk may carry
// in front of its own bytes, with the file's name, type, addresses and length
// and a checksum, and the 128-byte records that files are stored in.
//
// Guarantee: IsDiskHeader, HasDiskHeader and DiskHeaderFileLength read the
// header's first 128 bytes and no other; HasDiskHeader reads nothing of a
// buffer shorter than that.
#ifndef QPV_PICTURE_DISK_HEADER_H
#define QPV_PICTURE_DISK_HEADER_H

#include <cstdint>

// The header, written in front of a file's own bytes.
constexpr int32_t kDiskHeaderSize = 128;

// Where the header's fields lie: the file type (one byte), the load address
// and the entry address (two bytes each, low byte first), the file's length
// (three bytes, low byte first) and the checksum of the bytes before it (two
// bytes, low byte first).
constexpr int32_t kDiskHeaderTypeOffset = 18;
// The name field after the user number: eight characters of name, then three
// of extension, padded with spaces.
constexpr int32_t kDiskHeaderNameOffset = 1;
constexpr int32_t kDiskHeaderNameSize = 11;
constexpr int32_t kDiskHeaderExtensionOffset = 9;
constexpr int32_t kDiskHeaderLoadOffset = 21;
constexpr int32_t kDiskHeaderExecOffset = 26;
constexpr int32_t kDiskHeaderLengthOffset = 64;
constexpr int32_t kDiskHeaderChecksumOffset = 67;

// The disk system stores files in 128-byte records, so a file's last record may
// carry up to 127 bytes of padding after its own bytes.
constexpr int32_t kRecordPadding = 127;

// Whether the 128 bytes at `header`, the first of a file of `fileSize` bytes,
// are a disk header: bytes 67 and 68 hold the little-endian sum of bytes 0 to
// 66, that sum is not zero, and they are not a picture's bytes that pass the
// checksum by chance: a record whose length (bytes 64 to 66) is larger than
// the whole file and whose name field (bytes 1 to 11, bit 7 of bytes 9 to 11
// masked) holds a byte below &20 or above &7E, or a '.', is no header. A real
// header on a file cut short still is one.
bool IsDiskHeader(const uint8_t* header, int64_t fileSize);

// Whether the `size` bytes at `data` begin with a disk header: 128 bytes or
// more that IsDiskHeader takes for one of a file of `fileSize` bytes. The
// bytes are the whole file, or, where `fileSize` is given (not -1), the start
// of a file of `fileSize` bytes that a reader read only as far as its bytes
// can matter.
bool HasDiskHeader(const uint8_t* data, int32_t size, int64_t fileSize = -1);

// The length of the file's own bytes that the header at `header` gives (bytes
// 64 to 66), 0 to 16,777,215.
uint32_t DiskHeaderFileLength(const uint8_t* header);

// The file type (byte 18), load address (bytes 21-22) and entry address
// (bytes 26-27) of the header at `header`.
uint8_t DiskHeaderType(const uint8_t* header);
uint16_t DiskHeaderLoad(const uint8_t* header);
uint16_t DiskHeaderExec(const uint8_t* header);

// A file's own bytes: after a disk header, as many as its length gives (or
// fewer, where the file ends first: a file cut short keeps its header), the
// rest being record padding; without one, all of them. `fileSize` is the
// whole file's size, which the `size` bytes begin (-1: those are all of it).
struct FileBody {
    const uint8_t* bytes;
    int32_t size;
};
FileBody DeclaredBody(const uint8_t* data, int32_t size, int64_t fileSize = -1);

#endif
