// Bounded reading of a file's first bytes: a picture file is read only as far
// as its bytes can matter, through one open that never waits on a named pipe.
//
// Guarantee: on success the buffer holds exactly the bytes asked for (or the
// whole file, when it is shorter) and belongs to the caller; on failure
// nothing stays allocated and the FileBytes is empty. Only regular files are
// read; a folder, device, named pipe or socket is refused without blocking.
#ifndef QPV_PICTURE_FILE_READ_H
#define QPV_PICTURE_FILE_READ_H

#include <cstdint>

#include "base/file_errors.h"

// A file's bytes, or its first bytes, in one heap buffer. No bytes is size 0
// with no buffer.
struct FileBytes {
    uint8_t* data;
    int32_t size;
};

// What a read found: `error` is 0, or the system's error number of a failed
// open or read, or kNotRegularFile; `size` is the whole file's size in bytes.
struct FileFacts {
    int error;
    int64_t size;
};

#ifdef _WIN32
// The error of a failed fopen of `path` for reading, from errno: Windows' C
// library says EACCES for a folder, which is kNotRegularFile here.
int OpenFailure(const char* path);
#endif

// Reads the first `limit` bytes (or fewer, when the file is shorter) of the
// regular file at `path` into `file`. The file is opened once, without waiting
// (a named pipe put in its place does not block), and checked through the open
// descriptor. Returns 1 on success; on failure returns 0 with `file` empty and
// nothing allocated. `facts`, when given, tells what was found. The caller
// frees `file->data` with std::free.
int ReadFileStart(const char* path, int64_t limit, FileBytes* file, FileFacts* facts = nullptr);

#endif
