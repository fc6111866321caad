#include "picture/screen_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

// The disk header's checksum covers its first 67 bytes and is stored in the
// next two, low byte first.
constexpr int32_t kChecksummedBytes = 67;

// A compressed body starts with the block signature "MJH".
constexpr uint8_t kSignature[3] = {0x4D, 0x4A, 0x48};

// A run token: 0x01, a count (0 means 256), a value.
constexpr uint8_t kRunMarker = 0x01;

uint16_t ReadU16le(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

// Reads the open file `stream` whole into `file`; the caller closes it.
int ReadOpenFile(FILE* stream, FileBytes* file) {
    long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(stream);
    if (end < 0 || end < start || end - start > INT32_MAX) return 0;
    if (std::fseek(stream, start, SEEK_SET) != 0) return 0;
    int32_t size = int32_t(end - start);
    if (size == 0) return 1;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (data == nullptr) return 0;
    if (std::fread(data, 1, size_t(size), stream) != size_t(size)) {
        std::free(data);
        return 0;
    }
    file->data = data;
    file->size = size;
    return 1;
}

bool StartsWithSignature(const uint8_t* body, int32_t length) {
    return length >= 3 && std::memcmp(body, kSignature, 3) == 0;
}

}  // namespace

bool IsRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

int ReadWholeFile(const char* path, FileBytes* file) {
    file->data = nullptr;
    file->size = 0;
    // Folders, devices and named pipes are not pictures; opening a pipe would
    // wait for a writer.
    if (!IsRegularFile(path)) return 0;
    FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return 0;
    int ok = ReadOpenFile(stream, file);
    std::fclose(stream);
    return ok;
}

bool HasDiskHeader(const uint8_t* data, int32_t size) {
    if (size < kDiskHeaderSize) return false;
    uint32_t sum = 0;
    for (int32_t i = 0; i < kChecksummedBytes; ++i) sum += data[i];
    // A real header always carries a file name, so its sum is never zero; a raw
    // dump that starts with a blank line would otherwise pass.
    if (sum == 0) return false;
    return sum == ReadU16le(data + kChecksummedBytes);
}

void DecodeScreenBlocks(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                        int32_t capacity) {
    enum State { kSeekM, kSeekJ, kSeekH, kLengthLow, kLengthHigh, kData, kRunCount, kRunValue };
    State state = kSeekM;
    uint32_t remaining = 0;  // image bytes still owed by the current block
    uint32_t runCount = 0;
    uint8_t* out = destination;
    int32_t left = capacity;

    for (int32_t i = 0; i < sourceLength && left > 0; ++i) {
        uint8_t byte = source[i];
        switch (state) {
            case kSeekM:
                if (byte == kSignature[0]) state = kSeekJ;
                break;
            case kSeekJ:
                if (byte == kSignature[1]) state = kSeekH;
                break;
            case kSeekH:
                if (byte == kSignature[2]) state = kLengthLow;
                break;
            case kLengthLow:
                remaining = (remaining & ~0xFFu) | byte;
                state = kLengthHigh;
                break;
            case kLengthHigh:
                remaining = (remaining & ~0xFF00u) | (uint32_t(byte) << 8);
                state = kData;
                break;
            case kData:
                if (byte == kRunMarker) {
                    state = kRunCount;
                    break;
                }
                *out++ = byte;
                --left;
                --remaining;
                state = remaining == 0 ? kSeekM : kData;
                break;
            case kRunCount:
                runCount = byte == 0 ? 256 : byte;  // a count of 0 means 256
                state = kRunValue;
                break;
            case kRunValue:
                // A run stops early at the end of its block (the rest of it is
                // dropped) or when the image is full. A block of length 0 owes
                // 2^32 bytes, so it never ends before the image is full.
                for (uint32_t n = 0; n < runCount; ++n) {
                    *out++ = byte;
                    --left;
                    --remaining;
                    if (remaining == 0 || left == 0) break;
                }
                state = remaining != 0 ? kData : kSeekM;
                break;
        }
    }
}

void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image) {
    std::memset(image, 0, kScreenImageSize);
    const uint8_t* body = data;
    int32_t length = size;
    if (HasDiskHeader(data, size)) {
        body += kDiskHeaderSize;
        length -= kDiskHeaderSize;
    }
    if (length >= kScreenImageSize) {
        std::memcpy(image, body, kScreenImageSize);  // raw: anything beyond is ignored
    } else if (StartsWithSignature(body, length)) {
        DecodeScreenBlocks(body, length, image, kScreenImageSize);
    } else if (length > 0) {
        // A short raw dump, often saved without the unseen last 48 bytes.
        std::memcpy(image, body, size_t(length));
    }
}
