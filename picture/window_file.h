// Window files: a rectangle of the screen (a title, a sprite sheet, a tile
// set) as a paint program saves it. An optional 128-byte disk header, then the
// body, raw or in "MJH" blocks as a screen file's (a body of 16,384 bytes or
// more is in blocks when they lie back to back and make all that they decode
// to, as a screen's make 16,384). The raw body is H rows, top first, of
// ceil(W / 8) bytes each in the screen's own byte layout for the mode, then a
// 5-byte trailer:
//   byte 0     unused bits at the end of each row, 8 x ceil(W / 8) - W
//   bytes 1-2  W, the width in pixels of the 640-wide grid, low byte first
//              (a mode-1 pixel is 2 of them, a mode-0 pixel 4)
//   byte 3     H, the height in lines
//   byte 4     not read
//
// Guarantee: whatever a file's bytes, a window fits only when W >= 1, H >= 1
// and its raw body holds exactly ceil(W / 8) x H + 5 bytes, at most 16,389;
// then `body` holds those bytes, so every row lies inside it. Nothing past the
// bytes given is read, and from a path no more is read than can matter.
#ifndef QPV_PICTURE_WINDOW_FILE_H
#define QPV_PICTURE_WINDOW_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "picture/disk_header.h"
#include "picture/file_read.h"
#include "picture/screen_blocks.h"

// The trailer after the rows.
constexpr int32_t kWindowTrailerSize = 5;

// A window is never larger than the screen: its raw body is at most the video
// memory and the trailer.
constexpr int32_t kLargestWindowBody = kScreenImageSize + kWindowTrailerSize;

// The most bytes of a window file that can matter: as for a screen file, the
// header and the longest compressed body of the largest window (each byte
// costing at most a block of its own, 5 + 3 bytes) with its padding. A longer
// body is raw and longer than any window, which one byte more shows.
constexpr int32_t kWindowFileReadLimit =
    kDiskHeaderSize + kLargestWindowBody * (5 + 3) + kRecordPadding + 1;

// What a window file holds. The trailer's fields are 0 when the raw body is too
// short to hold a trailer or longer than any window.
struct WindowFile {
    bool fits;                  // W >= 1, H >= 1, and the raw body as long as they say
    bool hasHeader;             // a disk header comes first
    bool compressed;            // the body is in blocks
    int32_t width;              // W, pixels of the 640-wide grid
    int32_t height;             // H, lines
    int64_t heldSize;           // the raw body's bytes, as the file holds them
    std::vector<uint8_t> body;  // the raw body when the window fits, else empty
};

// The bytes a raw row of a W-pixel window holds: ceil(W / 8).
constexpr int32_t WindowRowBytes(int32_t width) { return (width + 7) / 8; }

// The raw body a trailer of W x H asks for: the rows and the trailer.
constexpr int64_t WindowBodySize(int32_t width, int32_t height) {
    return int64_t(WindowRowBytes(width)) * height + kWindowTrailerSize;
}

// Reads the window from a file's bytes: after a disk header, the header's
// length (bytes 64 to 66) of them, the rest being record padding; without one,
// all of them. Returns whether it fits, as `window->fits` says; `window` tells
// what was found either way. `fileSize`, when larger than `size`, is the whole
// file's size of which `data` are the first bytes.
bool LoadWindow(const uint8_t* data, int32_t size, WindowFile* window, int64_t fileSize = -1);

// Reads the bytes of the window file at `path` that can matter and loads the
// window from them. Returns 1 when the file was read, whether its window fits
// or not (`window->fits`), 0 when it could not be read (`facts` says why).
int ReadWindowFile(const char* path, WindowFile* window, FileFacts* facts = nullptr);

// Why a window that does not fit is refused, naming the size its trailer
// gives and the size the file holds ("the trailer gives 160 x 50, 1005 bytes,
// but the file holds 1000"), or the size alone when there is no trailer to
// read. Empty for a window that fits.
std::string WindowRefusal(const WindowFile& window);

// The first byte of raw row `y` (0 = top) of a window that fits.
inline const uint8_t* WindowRow(const WindowFile& window, int32_t y) {
    return window.body.data() + int64_t(WindowRowBytes(window.width)) * y;
}

#endif
