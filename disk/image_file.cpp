#include "disk/image_file.h"

#include <cerrno>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
// Windows: the C library's open. A named pipe cannot stand in for a file path
// there, so opening a path never waits.
ImageFile::~ImageFile() {
    if (stream_ != nullptr) std::fclose(stream_);
}

bool ImageFile::Open(const char* path, FileFacts* facts) {
    *facts = FileFacts{0, 0};
    stream_ = std::fopen(path, "rb");
    if (stream_ == nullptr) return facts->error = OpenFailure(path), false;
    // Each read in one call to the system: the stream's own buffer would
    // read the bytes asked for 4 KB at a time.
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    struct _stat64 status;
    if (_fstat64(_fileno(stream_), &status) != 0) return facts->error = errno, false;
    if ((status.st_mode & _S_IFMT) != _S_IFREG) return facts->error = kNotRegularFile, false;
    facts->size = status.st_size;
    return true;
}

bool ImageFile::Read(uint64_t offset, size_t count, uint8_t* data) {
    if (_fseeki64(stream_, int64_t(offset), SEEK_SET) != 0) return false;
    return std::fread(data, 1, count, stream_) == count;
}
#else
ImageFile::~ImageFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool ImageFile::Open(const char* path, FileFacts* facts) {
    *facts = FileFacts{0, 0};
    // O_NONBLOCK lets the open of a named pipe return without a writer, so that the type check can
    // refuse it.
    descriptor_ = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0) return facts->error = errno, false;
    struct stat status;
    if (fstat(descriptor_, &status) != 0) return facts->error = errno, false;
    if (!S_ISREG(status.st_mode)) return facts->error = kNotRegularFile, false;
    facts->size = status.st_size;
    return true;
}

bool ImageFile::Read(uint64_t offset, size_t count, uint8_t* data) {
    size_t done = 0;
    while (done < count) {
        // pread may give fewer bytes than asked: after 100 of 512, the next call asks for 412 at
        // offset + 100. An interrupted call is repeated, and zero bytes mean the file's end.
        ssize_t got = pread(descriptor_, data + done, count - done, off_t(offset + done));
        if (got > 0) {
            done += size_t(got);
        } else if (got == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}
#endif
