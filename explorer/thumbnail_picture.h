// The thumbnail of a file whose bytes come without a path, as Explorer hands
// a file to a thumbnail provider. Without a name the bytes tell what the file
// is, in this order: a disk image by its signature; then a window file by its
// trailer fitting its bytes exactly (a window as large as the screen passes
// the screen check too, while a screen's last bytes all but never make a
// trailer that fits); then a screen file by the screen check. A loose file has
// no palette file beside it, so it is drawn in the built-in palette; a disk
// image gives its first readable screen file, else its first readable window
// file, with that file's palette and Plus palette files from the image. The
// picture is the render command's --thumbnail of the same file.
#ifndef QPV_EXPLORER_THUMBNAIL_PICTURE_H
#define QPV_EXPLORER_THUMBNAIL_PICTURE_H

#include <cstddef>
#include <cstdint>

#include "render/picture_scale.h"

// How many bytes of a file to read first: enough to tell a disk image from a
// screen file, and to find how far a disk image goes.
constexpr int32_t kThumbnailHeadSize = 256;

// How many bytes of a file beginning with the `size` bytes at `head` (as many
// as kThumbnailHeadSize, or the whole file when it is shorter) to read in all:
// a disk image as far as its declared tracks, a screen or window file as far
// as its bytes can matter. 0 for a file that is refused by its first bytes
// alone (a Windows program, "MZ").
int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size);

// The thumbnail whose longer side is `side` (1 to kMaxThumbnailSide) of the
// file whose bytes (as far as ThumbnailReadLimit goes) are the `size` at
// `data`. False when the file is refused or holds no picture.
bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail);

#endif
