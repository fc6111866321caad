// Loaded into the render command (LD_PRELOAD) by the tests, to make what
// cannot be had at will on the test's machine:
// - QPV_SHIM_NO_UNNAMED_FILES set: open() with O_TMPFILE fails with
//   EOPNOTSUPP, as on a file system that makes no file without a name;
// - QPV_SHIM_HOLD_WRITE=PATH: a write of more than 4,096 bytes through
//   fwrite() stops halfway, its first half flushed, makes the file PATH to say
//   so and waits there (for the signal the test sends), as a slow disk would.
// A sanitizer's own interceptors come before these; the tests then see no
// PATH and skip.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kHeldWrite = 4096;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

typedef int (*OpenFunction)(const char*, int, ...);

int OpenWith(const char* name, const char* path, int flags, va_list arguments) {
    mode_t mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
                      ? mode_t(va_arg(arguments, int))
                      : 0;
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("QPV_SHIM_NO_UNNAMED_FILES") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Next<OpenFunction>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    int result = OpenWith("open", path, flags, arguments);
    va_end(arguments);
    return result;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    int result = OpenWith("open64", path, flags, arguments);
    va_end(arguments);
    return result;
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    typedef size_t (*WriteFunction)(const void*, size_t, size_t, FILE*);
    WriteFunction next = Next<WriteFunction>("fwrite");
    const char* held = std::getenv("QPV_SHIM_HOLD_WRITE");
    size_t bytes = size * count;
    if (held == nullptr || size != 1 || bytes <= kHeldWrite) return next(data, size, count, stream);
    size_t half = bytes / 2;
    size_t written = next(data, 1, half, stream);
    std::fflush(stream);
    int marker = Next<OpenFunction>("open")(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (marker >= 0) close(marker);
    for (int i = 0; i < 300; ++i) usleep(100000);
    return written + next(static_cast<const char*>(data) + half, 1, bytes - half, stream);
}

}  // extern "C"
