// A disk image file read a piece at a time: opened once, without waiting (a
// named pipe in its place does not block), checked to be a regular file
// through the open, and read at the offsets asked for, so that only the parts
// of a large image that are used are ever read or held, each in one call.
#ifndef QPV_DISK_IMAGE_FILE_H
#define QPV_DISK_IMAGE_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "picture/screen_file.h"

class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Opens the regular file at `path`. False when it cannot be opened or is
    // no regular file, `facts->error` saying why; `facts->size` is its size.
    bool Open(const char* path, FileFacts* facts);

    // Reads `count` bytes from `offset` into `data`. False when the file ends
    // first (it shrank since it was opened) or a read fails.
    bool Read(uint64_t offset, size_t count, uint8_t* data);

private:
#ifdef _WIN32
    std::FILE* stream_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

#endif
