// The names of a disk's files: as the command line gives them ("NAME.EXT",
// "U/NAME.EXT"), as outputs ("NAME", "U/NAME", safe as a relative path), and
// the lookups by name (a file, its palette file, whether it is a screen).
#ifndef QPV_DISK_DISK_NAMES_H
#define QPV_DISK_DISK_NAMES_H

#include <string>
#include <string_view>

#include "disk/catalogue.h"

// The index of the file of `user` named `name` (the case of letters aside when
// no name matches exactly), or -1.
int FindDiskFile(const DiskImage& image, int user, std::string_view name);

// "NAME.EXT" for user 0 or "U/NAME.EXT" for user U (0 to 15): the user and
// name. Returns false for anything else.
bool ParseDiskFileName(std::string_view text, int* user, std::string* name);

// The name that ParseDiskFileName reads back: "NAME.EXT" for user 0, "U/NAME.EXT"
// for user U.
std::string DiskFileName(const DiskFile& file);

// Whether the file counts as a screen file: its extension is SCR, in any
// case, or, unless it is a window file, its disk header names the extension
// SCR (a backup, NAME.BAK) or loads it at &C000 with a length of &3F00 to
// &4000 (the video memory saved under any name).
bool IsDiskScreenFile(const DiskFile& file);

// Whether the file counts as a window file: its extension is WIN, in any case.
bool IsDiskWindowFile(const DiskFile& file);

// Whether the file is named as the first half of an overscan pair (GO1), its
// second half (GO2) or a Plus sprite bank (SPR), in any case.
bool IsDiskOverscanFile(const DiskFile& file);
bool IsDiskSecondHalf(const DiskFile& file);
bool IsDiskSpriteFile(const DiskFile& file);

// The index of the palette file of `screen`: NAME.PAL (PAL in any case) of the
// same user, the first in the catalogue, or -1 when there is none.
int FindDiskPalette(const DiskImage& image, const DiskFile& screen);

// The index of the Plus palette file of a screen or window file `picture`:
// NAME.KIT (KIT in any case) of the same user, the first in the catalogue, or
// -1 when there is none.
int FindDiskPlusPalette(const DiskImage& image, const DiskFile& picture);

// The index of the second half of the overscan pair whose first is `first`:
// NAME.GO2 (GO2 in any case) of the same user, the first in the catalogue, or
// -1 when there is none.
int FindDiskSecondHalf(const DiskImage& image, const DiskFile& first);

// "NAME" for user 0, "U/NAME" for user U: the file's name without its
// extension, every character that cannot stand in a file name replaced by '_'.
std::string DiskFileOutputName(const DiskFile& file);

// The name a picture file's output takes: DiskFileOutputName for a screen
// file named SCR (and any other file), and for a window file, an overscan
// pair, a sprite bank or a screen under another name the same with its
// extension kept ("U/NAME.WIN", "NAME.GO1", "NAME.SPR", "NAME.BAK"), so that
// it never meets the output of a screen of the same name.
std::string DiskPictureOutputName(const DiskFile& file);

#endif
