#include "picture/window_file.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/bytes.h"

namespace {

// Where the trailer's fields lie, from its first byte.
constexpr int32_t kTrailerWidthOffset = 1;
constexpr int32_t kTrailerHeightOffset = 3;

// Takes the trailer at the end of the raw body `raw` of `window->heldSize`
// bytes and keeps the body when the window fits.
bool CheckTrailer(std::vector<uint8_t> raw, WindowFile* window) {
    int64_t held = window->heldSize;
    // No trailer, or more than any window: the trailer is not read.
    if (held < kWindowTrailerSize || held > kLargestWindowBody) return false;
    const uint8_t* trailer = raw.data() + held - kWindowTrailerSize;
    window->width = ReadU16le(trailer + kTrailerWidthOffset);
    window->height = trailer[kTrailerHeightOffset];
    window->fits = window->width >= 1 && window->height >= 1 &&
                   WindowBodySize(window->width, window->height) == held;
    if (window->fits) window->body = std::move(raw);
    return window->fits;
}

}  // namespace

bool LoadWindow(const uint8_t* data, int32_t size, WindowFile* window, int64_t fileSize) {
    *window = WindowFile{false, false, false, 0, 0, 0, {}};
    size = std::max(size, 0);
    fileSize = std::max<int64_t>(fileSize, size);
    const uint8_t* body = data;
    int32_t length = size;
    int64_t held = fileSize;
    if (HasDiskHeader(data, size, fileSize)) {
        // The file's own bytes are as many as the header says; the rest of its
        // last record is padding.
        int64_t declared = DiskHeaderFileLength(data);
        window->hasHeader = true;
        body += kDiskHeaderSize;
        length = int32_t(std::min<int64_t>(declared, size - kDiskHeaderSize));
        held = std::min(declared, fileSize - kDiskHeaderSize);
    }
    // A long body is in blocks when they lie back to back, as a screen's, and
    // make what they decode to (a window's raw body, not a screen).
    bool blocks = DecodesAsBlocks(body, length);
    if (blocks || length >= kScreenImageSize) {
        // One byte more than the largest window shows blocks that make more.
        std::vector<uint8_t> raw(size_t(kLargestWindowBody) + 1);
        int32_t made = DecodeScreenBlocks(body, length, raw.data(), int32_t(raw.size()));
        if (blocks || IsCompressedBodyOf(body, length, made)) {
            raw.resize(size_t(made));
            window->compressed = true;
            window->heldSize = made;
            if (CheckTrailer(std::move(raw), window)) return true;
            // A raw window may begin with the blocks' mark by chance: when the
            // blocks make no window that fits and the raw bytes do, they are
            // the window.
            WindowFile decoded = std::move(*window);
            if (held == length && held <= kLargestWindowBody) {
                *window = WindowFile{false, decoded.hasHeader, false, 0, 0, held, {}};
                if (CheckTrailer(std::vector<uint8_t>(body, body + length), window)) return true;
            }
            *window = std::move(decoded);
            return false;
        }
    }
    window->heldSize = held;
    // A body cut short by the read is longer than any window, and not copied.
    if (held != length || held > kLargestWindowBody) return false;
    return CheckTrailer(std::vector<uint8_t>(body, body + length), window);
}

int ReadWindowFile(const char* path, WindowFile* window, FileFacts* facts) {
    FileFacts ignored;
    if (facts == nullptr) facts = &ignored;
    FileBytes file;
    if (!ReadFileStart(path, kWindowFileReadLimit, &file, facts)) {
        LoadWindow(nullptr, 0, window);
        return 0;
    }
    LoadWindow(file.data, file.size, window, facts->size);
    std::free(file.data);
    return 1;
}

std::string WindowRefusal(const WindowFile& window) {
    if (window.fits) return "";
    std::string held = std::to_string(window.heldSize);
    std::string largest = std::to_string(kLargestWindowBody);
    if (window.heldSize < kWindowTrailerSize)
        return "the file holds " + held + " bytes, too few for a window's " +
               std::to_string(kWindowTrailerSize) + "-byte trailer";
    if (window.heldSize > kLargestWindowBody) {
        if (window.compressed)
            return "the file's blocks make more than " + largest + " bytes, the largest window's";
        return "the file holds " + held + " bytes, more than the largest window's " + largest;
    }
    std::string given =
        "the trailer gives " + std::to_string(window.width) + " x " + std::to_string(window.height);
    if (window.width == 0 || window.height == 0)
        return given + ", an empty window, and the file holds " + held + " bytes";
    return given + ", " + std::to_string(WindowBodySize(window.width, window.height)) +
           " bytes, but the file holds " + held;
}
