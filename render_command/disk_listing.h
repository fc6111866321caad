// The lines that `--list` prints for a disk image: one JSON object per file of
// its catalogue, or one for an image that cannot be read.
#ifndef QPV_RENDER_COMMAND_DISK_LISTING_H
#define QPV_RENDER_COMMAND_DISK_LISTING_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"

// The line of each file, in the catalogue's order.
std::vector<std::string> DiskListing(const std::string& imageName, const DiskImage& image,
                                     std::span<const uint8_t> bytes);

// The object of an image that is not one, or whose file system is not
// recognised: "image" and "error".
std::string DiskImageErrorListing(const std::string& imageName, const std::string& error);

#endif
