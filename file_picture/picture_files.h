// The files a picture is drawn from, each read once: the picture file's bytes,
// and the files that go with it, its palette file (NAME.PAL: the mode and the
// pens' hardware colours) and its Plus palette file (NAME.KIT: the pens'
// colours), each with what was found of it. A loose file's are found beside
// it (LoosePictureFiles), a disk image's file's on the same image, of the same
// user (DiskPictureFiles); bytes with no folder have none (BytePictureFiles).
// The command, the thumbnailer and the Explorer provider all draw from this
// one record, so a file means the same to each of them.
//
// Guarantee: `bytes` holds the first min(size, PictureReadLimit(kind)) bytes
// of the picture file, and a companion's `bytes` the first of its file, as far
// as they can matter; nothing else of any file is read.
#ifndef QPV_FILE_PICTURE_PICTURE_FILES_H
#define QPV_FILE_PICTURE_PICTURE_FILES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "picture/plus_palette.h"

// What a picture file holds, and so how it is drawn.
enum PictureKind {
    kScreenPicture,  // the 16 KB video memory, raw or in blocks (screen_file)
    kWindowPicture,  // a rectangle of the screen with its trailer (window_file)
};

// The most bytes of a picture file of `kind` that can change its picture.
int32_t PictureReadLimit(PictureKind kind);

// A file that goes with a picture. Its facts:
// - none: `present` false (and `shown` empty): no such file was found;
// - unreadable: `present`, with `error` saying why it was not read;
// - read: `present` and `error` empty, its bytes in `bytes`;
// - empty: read, with `size` 0. An empty palette file is there and holds no
//   record, as the viewer takes one beside a loose file: the built-in palette,
//   and no mode fixed; an empty Plus palette file is too short.
struct CompanionFile {
    std::string shown;           // its name in messages and --info
    bool present = false;        // a file of its name is there
    std::vector<uint8_t> bytes;  // its first bytes, as far as they can matter
    int64_t size = 0;            // the whole file's size
    std::string error;           // why one that is there was not read
};

// Whether the file is there and was read.
inline bool IsRead(const CompanionFile& file) { return file.present && file.error.empty(); }

struct PictureFiles {
    std::string shown;  // the picture's name in messages and --info
    PictureKind kind = kScreenPicture;
    // A loose file named as a disk image ("*.dsk"), which it then is not (an
    // image is known by its signature before a file is taken as a picture).
    bool namedAsDiskImage = false;
    std::vector<uint8_t> bytes;  // the picture file's first bytes
    int64_t size = 0;            // the whole picture file's size
    // Looked for only beside a picture file that is not empty.
    CompanionFile palette;
    CompanionFile plusPalette;
};

// The kind of the loose file at `path`, by its name: a window file when its
// extension is "win" (any case), else a screen file.
PictureKind LoosePictureKind(const std::string& path);

// The kind of a disk image's file, by its name on the disk.
PictureKind DiskPictureKind(const DiskFile& file);

// The kind of a file known only by its bytes: a window file when its trailer
// fits them exactly, else a screen file. A window as large as the screen
// would pass for a screen too, while a screen's last bytes all but never make
// a trailer that fits.
PictureKind PictureKindOfBytes(std::span<const uint8_t> bytes);

// The picture of the loose file at `path`, shown as `shown`, with the palette
// and Plus palette files beside it (NAME.pal and NAME.kit, as the viewer
// names them). Returns 1, or 0 with why the picture file cannot be read; a
// companion that cannot be read is kept with its error.
int LoosePictureFiles(const std::string& path, const std::string& shown, PictureFiles* files,
                      std::string* error);

// The picture of file `index` of `image`, whose files' sectors are
// `imageBytes`, shown as `imageShown` (the image's name and the separator
// after it) and its name on the disk, with the palette and Plus palette files
// of the same user on the image. Returns 1, or 0 with why the file cannot be
// had.
int DiskPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image, int index,
                     const std::string& imageShown, PictureFiles* files, std::string* error);

// The picture of `bytes` of `kind` that came with no folder (as Explorer hands
// a file to its thumbnail provider), and so with no companion file.
PictureFiles BytePictureFiles(const std::string& shown, PictureKind kind,
                              std::span<const uint8_t> bytes);

// Reads the companion file at `path`, shown as `shown`, as far as `limit`
// bytes: not present when there is no such file (but a symbolic link to no
// file is present, and unreadable).
CompanionFile ReadCompanionFile(const std::string& path, const std::string& shown, int32_t limit);

// The colours of the Plus palette of `files`. True when it was read; false
// with why not in `error` ("" when there is none).
bool PlusPaletteOf(const PictureFiles& files, PlusPalette* palette, std::string* error);

// The file beside `path` with `extension` in place of its own, as the viewer
// names a palette file ("" when memory runs out).
std::string PathBeside(const std::string& path, const char* extension);

// The palette file's name beside the file `path`.
std::string PalettePath(const std::string& path);

// The Plus palette file's name beside the file `path`.
std::string PlusPalettePath(const std::string& path);

// Whether `name` ends in `extension` (a dot and lower case letters) in any
// case, after at least one other character.
bool HasExtension(const std::string& name, const char* extension);

// Whether a file named `name` is a window file: its extension is "win", in
// any case.
bool IsWindowFileName(const std::string& name);

// Whether a file named `name` is named as a disk image: its extension is
// "dsk", in any case.
bool IsDiskImageFileName(const std::string& name);

#endif
