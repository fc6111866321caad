#include "picture/screen_file.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

// A load made after a store whose address agrees with it in the low 12 bits waits
// for that store on some processors ("4K aliasing": on AMD's Zen cores a
// 16 KB memcpy runs about 20 times more slowly for it), and a forward copy
// whose destination lies less than half a page past the source's offset
// within a 4 KB page makes every load so: two blocks taken from the heap one
// after the other land just so. Such a copy is made from its end backwards,
// 16 bytes a step, where each load lies below the stores just made.
void CopyAcrossPages(uint8_t* to, const uint8_t* from, size_t count) {
    constexpr uintptr_t kPage = 4096;
    uintptr_t ahead = (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) % kPage;
    if (ahead == 0 || ahead >= kPage / 2) {
        std::memcpy(to, from, count);
        return;
    }
    size_t left = count;
    for (; left >= 16; left -= 16) {
        uint8_t step[16];
        std::memcpy(step, from + left - 16, 16);
        std::memcpy(to + left - 16, step, 16);
    }
    CopySmall(to, from, std::min<size_t>(left, 8));
    if (left > 8) CopySmall(to + 8, from + 8, left - 8);
}

int ReadScreenFile(const char* path, FileBytes* file, FileFacts* facts) {
    return ReadFileStart(path, kScreenFileReadLimit, file, facts);
}

void LoadScreenImage(const uint8_t* data, int32_t size, uint8_t* image, int64_t fileSize) {
    const uint8_t* body = data;
    int32_t length = size;
    if (HasDiskHeader(data, size, fileSize)) {
        body += kDiskHeaderSize;
        length -= kDiskHeaderSize;
    }
    int32_t written = 0;
    if (DecodesAsBlocks(body, length)) {
        written = DecodeScreenBlocks(body, length, image, kScreenImageSize);
    } else if (length > 0) {
        // Raw: anything beyond the image is ignored. A short raw dump is often
        // saved without the unseen last 48 bytes.
        written = std::min(length, kScreenImageSize);
        CopyAcrossPages(image, body, size_t(written));
    }
    // What the file does not reach is zero; each byte is written once.
    std::memset(image + written, 0, size_t(kScreenImageSize - written));
}
