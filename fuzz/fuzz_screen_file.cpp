// Arbitrary bytes as a screen file. Loaded from memory, the image must be what
// the file's parts make of it: the body after a disk header decoded as blocks,
// or its first 16,384 bytes raw, and zero beyond, whatever the image held
// before; it lies a little past the body's offset within a 4 KB page or not,
// as the input's first byte says, so that the raw copy goes either way.
// A disk header stays one at the start of a longer file. Written to a file
// and read back as the viewer reads it, the bytes that can change the image
// must give the same image. The mode guessed from the image is 0, 1 or 2, and
// the same when guessed again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/mode_guess.h"
#include "picture/screen_file.h"
#include "tests/support/test_files.h"

namespace {

constexpr size_t kPage = 4096;

// The image the parts make, in a buffer that starts all zero.
std::vector<uint8_t> ImageOfParts(const uint8_t* data, int32_t size) {
    std::vector<uint8_t> image(kScreenImageSize, 0);
    int32_t skipped = HasDiskHeader(data, size) ? kDiskHeaderSize : 0;
    const uint8_t* body = data + skipped;
    int32_t length = size - skipped;
    if (DecodesAsBlocks(body, length)) {
        DecodeScreenBlocks(body, length, image.data(), kScreenImageSize);
    } else if (length > 0) {
        std::memcpy(image.data(), body, size_t(std::min(length, kScreenImageSize)));
    }
    return image;
}

// LoadScreenImage into an image full of another pattern, `ahead` bytes past
// the body's offset within a page; the bytes are the start of a file of
// `fileSize` bytes.
std::vector<uint8_t> LoadedImage(const uint8_t* data, int32_t size, size_t ahead,
                                 int64_t fileSize) {
    std::vector<uint8_t> storage(kScreenImageSize + 2 * kPage, 0xA5);
    const uint8_t* body = data + (HasDiskHeader(data, size, fileSize) ? kDiskHeaderSize : 0);
    uintptr_t from = reinterpret_cast<uintptr_t>(body) % kPage;
    uintptr_t base = reinterpret_cast<uintptr_t>(storage.data());
    uint8_t* image = storage.data() + (from + ahead + kPage - base % kPage) % kPage;
    LoadScreenImage(data, size, image, fileSize);
    return std::vector<uint8_t>(image, image + kScreenImageSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX)) return 0;
    int32_t length = int32_t(size);
    size_t ahead = size > 0 ? data[0] * 16u : 0;
    std::vector<uint8_t> image = LoadedImage(data, length, ahead, length);
    if (image != ImageOfParts(data, length)) std::abort();
    if (HasDiskHeader(data, length) && !HasDiskHeader(data, length, int64_t(length) + 1 + ahead))
        std::abort();
    int mode = GuessScreenMode(image.data());
    if (mode < 0 || mode > 2 || GuessScreenMode(image.data()) != mode) std::abort();

    static TempDir folder;
    std::string path = folder.File("input.scr");
    if (!WriteFileBytes(path, data, size)) std::abort();
    FileBytes file{nullptr, -1};
    FileFacts facts{-2, -2};
    if (!ReadScreenFile(path.c_str(), &file, &facts)) std::abort();
    int32_t kept = std::min(length, kScreenFileReadLimit);
    if (facts.error != 0 || facts.size != int64_t(size) || file.size != kept) std::abort();
    if (kept > 0 && std::memcmp(file.data, data, size_t(kept)) != 0) std::abort();
    if (LoadedImage(file.data, file.size, ahead, facts.size) != image) std::abort();
    std::free(file.data);
    return 0;
}
