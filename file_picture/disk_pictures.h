// Which file of a disk image is the disk's own picture: the one a thumbnail
// of the disk shows, and the one output of a run with one.
#ifndef QPV_FILE_PICTURE_DISK_PICTURES_H
#define QPV_FILE_PICTURE_DISK_PICTURES_H

#include "disk/catalogue.h"

// Whether the file is a picture: a screen file or a window file.
bool IsDiskPictureFile(const DiskFile& file);

// The index of the disk's picture: its first readable screen file (one whose
// records the catalogue all found), else its first readable window file; -1
// when it has neither.
int FirstReadablePicture(const DiskImage& image);

#endif
