#include "picture/file_read.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Reads the next `count` bytes of an open file into `file`, after the
// `file->size` bytes it holds already, `readAll` filling the buffer it is
// given; the caller closes the file. A file that ends sooner than its size said
// (it shrank meanwhile) is a failed read, which frees `file`.
template <typename ReadAll>
int ReadMore(ReadAll& readAll, int64_t count, FileBytes* file, FileFacts* facts) {
    if (count <= 0) return 1;
    int64_t total = int64_t(file->size) + count;
    uint8_t* data = total > INT32_MAX
                        ? nullptr
                        : static_cast<uint8_t*>(std::realloc(file->data, size_t(total)));
    if (data == nullptr) {
        facts->error = total > INT32_MAX ? EFBIG : ENOMEM;
    } else if (!readAll(data + file->size, size_t(count))) {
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

#ifdef _WIN32
// Windows: the C library's open. A named pipe cannot stand in for a file path
// there, so opening a path never waits.
int ReadOpenFile(const char* path, int64_t limit, FileBytes* file, FileFacts* facts) {
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return facts->error = OpenFailure(path), 0;
    struct _stat64 status;
    int ok = 0;
    if (_fstat64(_fileno(stream), &status) != 0) {
        facts->error = errno;
    } else if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        facts->error = kNotRegularFile;
    } else {
        facts->size = status.st_size;
        auto readAll = [stream](uint8_t* data, size_t count) {
            return std::fread(data, 1, count, stream) == count;
        };
        ok = ReadMore(readAll, std::min(limit, int64_t(status.st_size)), file, facts);
    }
    std::fclose(stream);
    return ok;
}
#else
// `count` bytes from `descriptor` straight into `data`, with as many reads as
// it takes (one, for a file on disk); false when the file ends first or a read
// fails.
bool ReadAllFrom(int descriptor, uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(descriptor, data + done, count - done);
        if (got > 0) {
            done += size_t(got);
        } else if (got == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Opened once, without waiting for a writer, and checked and read through the
// descriptor: a path swapped for a named pipe after a check by name would
// otherwise block the open. No stream buffer stands between the file and the
// bytes: they are read where they are kept, with no calls but the open, the
// status, the read and the close.
int ReadOpenFile(const char* path, int64_t limit, FileBytes* file, FileFacts* facts) {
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
        auto readAll = [descriptor](uint8_t* data, size_t count) {
            return ReadAllFrom(descriptor, data, count);
        };
        ok = ReadMore(readAll, std::min(limit, int64_t(status.st_size)), file, facts);
    }
    close(descriptor);
    return ok;
}
#endif

// Starts every read from nothing: an empty `file`, and facts of no error.
int ReadFrom(const char* path, int64_t limit, FileBytes* file, FileFacts* facts) {
    file->data = nullptr;
    file->size = 0;
    FileFacts ignored;
    if (facts == nullptr) facts = &ignored;
    *facts = FileFacts{0, 0};
    // Folders, devices and named pipes are not pictures.
    return ReadOpenFile(path, limit, file, facts);
}

}  // namespace

#ifdef _WIN32
int OpenFailure(const char* path) {
    int error = errno;
    struct _stat64 status;
    if (error == EACCES && _stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR)
        return kNotRegularFile;
    return error;
}
#endif

int ReadFileStart(const char* path, int64_t limit, FileBytes* file, FileFacts* facts) {
    return ReadFrom(path, limit, file, facts);
}
