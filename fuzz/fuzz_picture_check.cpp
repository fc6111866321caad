// Arbitrary bytes as a file a thumbnail is asked of: the check never reads
// outside them, never takes a program for a screen, and gives the same answer
// for a body with a disk header put in front of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/picture_check.h"
#include "picture/screen_file.h"
#include "tests/support/test_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX - kDiskHeaderSize)) return 0;
    bool screen = IsCpcScreenFile(data, int32_t(size));
    if (screen && IsProgramFile(data, int32_t(size))) std::abort();
    if (HasDiskHeader(data, int32_t(size)) || IsProgramFile(data, int32_t(size))) return 0;
    Bytes file = Concat(DiskHeader(), Bytes(data, data + size));
    if (IsCpcScreenFile(file.data(), int32_t(file.size())) != screen) std::abort();
    return 0;
}
