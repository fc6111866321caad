// Arbitrary bytes as a file that Explorer hands the thumbnail provider: read as
// the provider reads its stream (the first bytes, then as far as they say),
// then drawn as its thumbnail. A file is refused by its first bytes only when
// it begins with "MZ", and a drawn thumbnail's longer side is the side asked
// for (a screen's in the 640:400 shape, a window's in its own).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "file_picture/thumbnail_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the side, the rest is the file.
    if (size == 0) return 0;
    int32_t side = 1 + data[0] % 64;
    ++data;
    --size;
    int32_t head = int32_t(std::min(size, size_t(kThumbnailHeadSize)));
    int64_t limit = ThumbnailReadLimit(data, head);
    bool program = size >= 2 && data[0] == 'M' && data[1] == 'Z';
    if ((limit == 0) != program) std::abort();
    if (limit < 0) std::abort();
    size_t read = size;
    if (head == kThumbnailHeadSize) read = std::min(size, std::max(size_t(limit), size_t(head)));
    RgbPicture thumbnail{0, 0, {}};
    if (!MakeFileThumbnail(data, read, side, &thumbnail)) return 0;
    if (program || std::max(thumbnail.width, thumbnail.height) != side ||
        std::min(thumbnail.width, thumbnail.height) < 1 ||
        thumbnail.pixels.size() != size_t(thumbnail.width) * size_t(thumbnail.height) * 3)
        std::abort();
    return 0;
}
