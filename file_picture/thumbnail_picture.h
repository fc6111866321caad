// Thumbnails: what gets none, the thumbnail of a file given by its path, as
// the render command's --thumbnail and KDE's file manager take it, and the
// thumbnail of a file whose bytes come without a path, as Explorer hands a
// file to a thumbnail provider.
//
// By its path a file is drawn with the files beside it, as the command draws
// it (PathPictureFiles): a screen or window file with its palette file and
// Plus palette file, an overscan pair's first half with its second, a sprite
// bank with its sprite palette, each found whatever the case of its name; a
// disk image, known by its signature whatever its name, gives its own
// picture.
//
// Without a name the bytes tell what the file is, in this order: a disk image
// by its signature; then by the extension its disk header names, a sprite bank
// or a pair's half (neither drawn: what lies beside them cannot be seen), by
// the header's load and entry addresses a self-displaying overscan file, a
// BASIC program named as a screen an overscan screen; then a window file by
// its trailer fitting its bytes exactly (PictureKindOfBytes); then a screen
// file. A loose file has no palette file beside it, so it is drawn in the
// built-in palette's pens, in the mode its bytes show (mode_guess); a disk image gives its own
// picture (FirstReadablePicture) with that file's palette and Plus palette files from the image.
// The picture is the render command's --thumbnail of the same file.
#ifndef QPV_FILE_PICTURE_THUMBNAIL_PICTURE_H
#define QPV_FILE_PICTURE_THUMBNAIL_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_picture/drawn_picture.h"
#include "file_picture/picture_files.h"
#include "render/picture_scale.h"

// Why no thumbnail is made of the picture of `files`, or "" when one is: what
// is plainly no CPC picture gets none, so that a file manager shows the file's
// icon instead of a picture of noise. A loose file named as a disk image
// (which lacks a disk image's signature) is refused, and so are programs
// (RefusedByFirstBytes), screen files that IsCpcScreenFile refuses, and a
// sprite bank whose sprite palette cannot be seen beside it (a sandbox that
// shows the one file, a stream); a window is drawn whenever its trailer fits,
// an overscan picture whenever it has what it needs (a pair's first half
// without its second has no picture).
std::string ThumbnailRefusal(const PictureFiles& files);

// How many bytes of a file to read first: enough to tell a disk image from a
// screen file, and to find how far a disk image goes.
constexpr int32_t kThumbnailHeadSize = 256;

// How many bytes of a file beginning with the `size` bytes at `head` (as many
// as kThumbnailHeadSize, or the whole file when it is shorter) to read in all:
// a disk image as far as its declared tracks, a screen or window file as far
// as its bytes can matter. 0 for a file that is refused by its first bytes
// alone (RefusedByFirstBytes).
int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size);

// The screen mode of a thumbnail that asks for none, as --thumbnail draws it
// without --mode: the mode the picture says (a palette file, the file's own),
// else the one its bytes show (DrawPictureFrom's kGuessedMode).
constexpr int kThumbnailMode = kGuessedMode;

// The thumbnail whose longer side is `side` (1 to kMaxThumbnailSide) of the
// file at `path`, as `quorvel-render --thumbnail SIDE PATH OUT.png` draws it,
// with `mode` as DrawPictureFrom takes it and --mode gives it (kThumbnailMode
// without --mode). False with why there is none in `error`, in the command's
// words: the file cannot be read, holds no picture, or is refused
// (ThumbnailRefusal).
bool MakePathThumbnail(const std::string& path, int32_t side, int mode, RgbPicture* thumbnail,
                       std::string* error);

// The thumbnail whose longer side is `side` (1 to kMaxThumbnailSide) of the
// file whose bytes (as far as ThumbnailReadLimit goes) are the `size` at
// `data`. False when the file is refused or holds no picture.
bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail);

#endif
