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
#include "picture/file_name_case.h"
#include "picture/plus_palette.h"

// What a picture file holds, and so how it is drawn.
enum PictureKind {
    kScreenPicture,    // the 16 KB video memory, raw or in blocks (screen_file)
    kWindowPicture,    // a rectangle of the screen with its trailer (window_file)
    kOverscanPicture,  // a picture larger than the screen, in one of three layouts
    kSpritePicture,    // a Plus sprite bank (sprite_bank)
};

// The layouts of an overscan picture (overscan_file): by name NAME.GO1 with
// NAME.GO2 beside it; by its disk header a BASIC program named *.SCR, or a
// self-displaying file of any name.
enum OverscanForm { kOverscanPair, kBasicOverscan, kSelfDisplayingOverscan };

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
    std::vector<uint8_t> bytes;             // the picture file's first bytes
    int64_t size = 0;                       // the whole picture file's size
    OverscanForm overscan = kOverscanPair;  // an overscan picture's layout
    // Looked for only beside a picture file that is not empty: the palette
    // and Plus palette files beside a screen or window file, the sprite
    // palette (NAME.KIT) beside a sprite bank, a pair's second half
    // (NAME.GO2) beside its first. An overscan picture's own bytes give its
    // mode and colours.
    CompanionFile palette;
    CompanionFile plusPalette;
    CompanionFile secondHalf;
};

// The kind of the loose file at `path`, by its name: a window file when its
// extension is "win" (any case), an overscan pair's first half for "go1", a
// sprite bank for "spr", else a screen file. Its bytes may make it an
// overscan picture yet (SettlePictureKind).
PictureKind LoosePictureKind(const std::string& path);

// Settles the kind of `files`, whose kind by name and bytes are in, from its
// bytes: a self-displaying overscan file whatever its name but a sprite
// bank's; a BASIC program named as a screen file (`screenName`) an overscan
// screen; a first half of a pair that is neither, a pair.
void SettlePictureKind(PictureFiles* files, bool screenName);

// The kind as --info and --list name it: "screen", "window", "overscan" or
// "sprites".
const char* PictureKindName(PictureKind kind);

// Whether a disk image's file whose bytes are `data` is a picture, and of
// which kind: one named as a picture (IsDiskPictureFile), its kind settled by
// its bytes, or a self-displaying overscan file of any name.
bool DiskFileKind(const DiskFile& file, std::span<const uint8_t> data, PictureKind* kind);

// Whether a file named `name` is the second half of an overscan pair (its
// extension "go2", any case): no picture of its own.
bool IsSecondHalfName(const std::string& name);

// Why the second half of a pair is no picture of its own.
std::string SecondHalfRefusal();

// The kind of a disk image's file, by its name on the disk.
PictureKind DiskPictureKind(const DiskFile& file);

// The kind of a file known only by its bytes: by the extension its disk
// header names (bytes 9 to 11, bit 7 aside), a sprite bank for "SPR" and an
// overscan pair's half for "GO1" or "GO2" (with no second half at hand, and
// so not drawn); else a window file when its trailer fits them exactly, else
// a screen file. A window as large as the screen would pass for a screen too,
// while a screen's last bytes all but never make a trailer that fits. The
// bytes may make it an overscan picture yet (SettlePictureKind, a header
// naming "SCR" standing for a screen file's name).
PictureKind PictureKindOfBytes(std::span<const uint8_t> bytes);

// The same of a file of `size` bytes that begins with `start`, which holds at
// least its first kWindowFileReadLimit bytes (all of them when it is smaller).
PictureKind PictureKindOfStart(std::span<const uint8_t> start, int64_t size);

// Whether `bytes`, the start of a file of `fileSize` bytes (-1: all of it),
// begin with a disk header whose name's extension is `extension` (three
// capitals).
bool HeaderNamesExtension(std::span<const uint8_t> bytes, const char* extension,
                          int64_t fileSize = -1);

// The first bytes of a picture file, read already through an open of its own
// (as far as PictureReadLimit of its kind, or all of it), and the whole
// file's size.
struct HeldBytes {
    std::vector<uint8_t> bytes;
    int64_t size;
};

// The picture of the loose file at `path`, shown as `shown`, with the palette
// and Plus palette files beside it (NAME.pal and NAME.kit, as the viewer
// names them). The picture file is read, unless `held` gives its bytes.
// Returns 1, or 0 with why the picture file cannot be read; a companion that
// cannot be read is kept with its error.
int LoosePictureFiles(const std::string& path, const std::string& shown, PictureFiles* files,
                      std::string* error, const HeldBytes* held = nullptr);

// The picture of file `index` of `image`, whose files' sectors are
// `imageBytes`, shown as `imageShown` (the image's name and the separator
// after it) and its name on the disk, with the palette and Plus palette files
// of the same user on the image. Returns 1, or 0 with why the file cannot be
// had.
int DiskPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image, int index,
                     const std::string& imageShown, PictureFiles* files, std::string* error);

// The picture that the disk image `image` (its files' sectors `imageBytes`)
// stands for where it gives one, its file DiskOwnPicture, as DiskPictureFiles
// makes it. Returns 1, or 0 with why there is none.
int DiskOwnPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image,
                        const std::string& imageShown, PictureFiles* files, std::string* error);

// The picture of the file at `path`, as the render command takes a file it is
// given for one output: a disk image, known by its signature whatever its
// name, gives the picture it stands for (DiskOwnPictureFiles), with its
// companions from the image; any other file is a loose picture file with the
// files beside it (LoosePictureFiles). The file is opened once. Returns 1, or
// 0 with why there is no picture, in the command's words.
int PathPictureFiles(const std::string& path, PictureFiles* files, std::string* error);

// The picture of `bytes` of `kind` that came with no folder (as Explorer hands
// a file to its thumbnail provider), and so with no companion file, its kind
// settled by its bytes.
PictureFiles BytePictureFiles(const std::string& shown, PictureKind kind,
                              std::span<const uint8_t> bytes);

// Reads the companion file at `path`, shown as `shown`, as far as `limit`
// bytes: not present when there is no such file (but a symbolic link to no
// file is present, and unreadable).
CompanionFile ReadCompanionFile(const std::string& path, const std::string& shown, int32_t limit);

// The colours of the Plus palette of `files`. True when it was read; false
// with why not in `error` ("" when there is none). A sprite bank's gives pens
// 1 to 15 (LoadSpritePalette), pen 0 black.
bool PlusPaletteOf(const PictureFiles& files, PlusPalette* palette, std::string* error);

// The files that lie beside a loose picture file: its palette file (NAME.pal),
// its Plus palette file or a sprite bank's sprite palette (NAME.kit), and an
// overscan pair's second half beside its first (NAME.go2).
enum Companion { kPaletteCompanion, kPlusPaletteCompanion, kSecondHalfCompanion };

// The file `companion` beside the picture file at `path`, named `shown` in
// messages, found whatever the case of its name, as Windows finds it
// (FindBeside): where LoosePictureFiles reads it from.
FoundFile FindCompanion(const std::string& path, const std::string& shown, Companion companion);

// Whether `name` ends in `extension` (a dot and lower case letters) in any
// case, after at least one other character.
bool HasExtension(const std::string& name, const char* extension);

// Whether a file named `name` is a window file: its extension is "win", in
// any case.
bool IsWindowFileName(const std::string& name);

// Whether a file named `name` is named as a screen file, an overscan pair's
// first half or a sprite bank: its extension is "scr", "go1" or "spr", in
// any case.
bool IsScreenFileName(const std::string& name);
bool IsOverscanFileName(const std::string& name);
bool IsSpriteFileName(const std::string& name);

// Whether a file named `name` is named as a disk image: its extension is
// "dsk", in any case.
bool IsDiskImageFileName(const std::string& name);

#endif
