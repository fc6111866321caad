#include "picture/screen_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The disk header's checksum covers its first 67 bytes and is stored in the
// next two, low byte first.
constexpr int32_t kChecksummedBytes = 67;

// A compressed body starts with the block signature "MJH".
constexpr uint8_t kSignature[3] = {0x4D, 0x4A, 0x48};

// A run token: 0x01, a count (0 means 256), a value.
constexpr uint8_t kRunMarker = 0x01;

uint16_t ReadU16le(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

// Reads the next `count` bytes of the open `stream` into `file` in one call,
// after the `file->size` bytes it holds already; the caller closes it. A file
// that ends sooner than its size said (it shrank meanwhile) is a failed read,
// which frees `file`.
int ReadMore(std::FILE* stream, int64_t count, FileBytes* file, FileFacts* facts) {
    if (count <= 0) return 1;
    int64_t total = int64_t(file->size) + count;
    uint8_t* data = total > INT32_MAX
                        ? nullptr
                        : static_cast<uint8_t*>(std::realloc(file->data, size_t(total)));
    if (data == nullptr) {
        facts->error = total > INT32_MAX ? EFBIG : ENOMEM;
    } else if (std::fread(data + file->size, 1, size_t(count), stream) != size_t(count)) {
        facts->error = EIO;
    } else {
        file->data = data;
        file->size = int32_t(total);
        return 1;
    }
    std::free(data != nullptr ? data : file->data);
    *file = FileBytes{nullptr, 0};
    return 0;
}

// How far a read goes: `limit` bytes, or, with `limitOf`, as far as the first
// `headSize` bytes say.
struct ReadLimit {
    int64_t limit;
    int32_t headSize;
    ReadLimitOf limitOf;
};

// Reads the start of the open `stream`, a regular file of `size` bytes, as far
// as `limit` says, into `file`; the caller closes it.
int ReadStart(std::FILE* stream, int64_t size, const ReadLimit& limit, FileBytes* file,
              FileFacts* facts) {
    if (limit.limitOf == nullptr) return ReadMore(stream, std::min(limit.limit, size), file, facts);
    if (!ReadMore(stream, std::min<int64_t>(limit.headSize, size), file, facts)) return 0;
    int64_t wanted = std::min(limit.limitOf(file->data, file->size), size);
    return ReadMore(stream, wanted - file->size, file, facts);
}

#ifdef _WIN32
// Windows: the C library's open. A named pipe cannot stand in for a file path
// there, so opening a path never waits.
int ReadOpenFile(const char* path, const ReadLimit& limit, FileBytes* file, FileFacts* facts) {
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return facts->error = errno, 0;
    struct _stat64 status;
    int ok = 0;
    if (_fstat64(_fileno(stream), &status) != 0) {
        facts->error = errno;
    } else if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        facts->error = kNotRegularFile;
    } else {
        facts->size = status.st_size;
        ok = ReadStart(stream, status.st_size, limit, file, facts);
    }
    std::fclose(stream);
    return ok;
}
#else
// Opened once, without waiting for a writer, and checked through the
// descriptor: a path swapped for a named pipe after a check by name would
// otherwise block the open.
int ReadOpenFile(const char* path, const ReadLimit& limit, FileBytes* file, FileFacts* facts) {
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return facts->error = errno, 0;
    struct stat status;
    int ok = 0;
    if (fstat(descriptor, &status) != 0) {
        facts->error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        facts->error = kNotRegularFile;
    } else {
        facts->size = status.st_size;
        std::FILE* stream = fdopen(descriptor, "rb");
        if (stream == nullptr) {
            facts->error = errno;
        } else {
            ok = ReadStart(stream, status.st_size, limit, file, facts);
            std::fclose(stream);  // closes the descriptor
            return ok;
        }
    }
    close(descriptor);
    return ok;
}
#endif

bool StartsWithSignature(const uint8_t* body, int32_t length) {
    return length >= 3 && std::memcmp(body, kSignature, 3) == 0;
}

}  // namespace

int ReadFileStart(const char* path, int64_t limit, FileBytes* file, FileFacts* facts) {
    file->data = nullptr;
    file->size = 0;
    FileFacts ignored;
    if (facts == nullptr) facts = &ignored;
    *facts = FileFacts{0, 0};
    // Folders, devices and named pipes are not pictures.
    return ReadOpenFile(path, ReadLimit{limit, 0, nullptr}, file, facts);
}

int ReadFileStartBy(const char* path, int32_t headSize, ReadLimitOf limitOf, FileBytes* file,
                    FileFacts* facts) {
    file->data = nullptr;
    file->size = 0;
    FileFacts ignored;
    if (facts == nullptr) facts = &ignored;
    *facts = FileFacts{0, 0};
    return ReadOpenFile(path, ReadLimit{0, headSize, limitOf}, file, facts);
}

int ReadWholeFile(const char* path, FileBytes* file) {
    // One byte more than a FileBytes holds: a larger file fails before any
    // buffer is taken.
    return ReadFileStart(path, int64_t(INT32_MAX) + 1, file);
}

int ReadScreenFile(const char* path, FileBytes* file, FileFacts* facts) {
    return ReadFileStart(path, kScreenFileReadLimit, file, facts);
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

bool IsLongCompressedBody(const uint8_t* body, int32_t length) {
    int32_t at = 0;
    int32_t filled = 0;
    while (filled < kScreenImageSize) {
        if (length - at < 5 || !StartsWithSignature(body + at, length - at)) return false;
        // A block of length 0 never ends; one past the image's end overfills it.
        int32_t owed = ReadU16le(body + at + 3);
        if (owed == 0 || owed > kScreenImageSize - filled) return false;
        filled += owed;
        at += 5;
        while (owed > 0) {
            if (at >= length) return false;
            if (body[at] != kRunMarker) {
                ++at;
                --owed;
                continue;
            }
            if (length - at < 3) return false;
            int32_t count = body[at + 1] == 0 ? 256 : body[at + 1];
            owed -= std::min(count, owed);  // the rest of a run past the block is dropped
            at += 3;
        }
    }
    return length - at <= kRecordPadding;
}

bool DecodesAsBlocks(const uint8_t* body, int32_t length) {
    if (length >= kScreenImageSize) return IsLongCompressedBody(body, length);
    return StartsWithSignature(body, length);
}

void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image) {
    std::memset(image, 0, kScreenImageSize);
    const uint8_t* body = data;
    int32_t length = size;
    if (HasDiskHeader(data, size)) {
        body += kDiskHeaderSize;
        length -= kDiskHeaderSize;
    }
    if (DecodesAsBlocks(body, length)) {
        DecodeScreenBlocks(body, length, image, kScreenImageSize);
    } else if (length > 0) {
        // Raw: anything beyond the image is ignored. A short raw dump is often
        // saved without the unseen last 48 bytes.
        std::memcpy(image, body, size_t(std::min(length, kScreenImageSize)));
    }
}
