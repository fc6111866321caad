// Arbitrary bytes as a screen file, loaded into an image of exactly 16,384
// bytes; the same bytes decoded as blocks into a buffer whose size is the
// input's last byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX)) return 0;
    std::vector<uint8_t> image(kScreenImageSize);
    LoadScreenImage(data, int32_t(size), image.data());
    if (size == 0) return 0;
    std::vector<uint8_t> destination(data[size - 1]);
    DecodeScreenBlocks(data, int32_t(size), destination.data(), int32_t(destination.size()));
    return 0;
}
