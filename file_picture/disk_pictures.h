// Which file of a disk image is the disk's own picture: the one a thumbnail
// of the disk shows, and the one output of a run with one.
#ifndef QPV_FILE_PICTURE_DISK_PICTURES_H
#define QPV_FILE_PICTURE_DISK_PICTURES_H

#include "disk/catalogue.h"

// Whether the file is a picture: a screen file, a window file, the first half
// of an overscan pair or a sprite bank (a pair's second half is none).
bool IsDiskPictureFile(const DiskFile& file);

// The index of the disk's picture: its first readable screen file (one whose
// records the catalogue all found), else its first readable overscan pair
// (both halves readable), else its first readable window file, else its first
// readable sprite bank; -1 when it has none of them.
int FirstReadablePicture(const DiskImage& image);

// The file that stands for the disk where it gives one picture (a thumbnail,
// a run of the render command with one output): the disk's picture
// (FirstReadablePicture), else, when none can be read, its first picture
// file, which fails with its reason; -1 when it has no picture file.
int DiskOwnPicture(const DiskImage& image);

// Why a disk image with no picture file gives no picture.
constexpr const char* kNoDiskPictures = "no screen or window files on the disk image";

#endif
