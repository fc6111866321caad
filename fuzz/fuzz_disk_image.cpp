// Arbitrary bytes as a disk image: read, then every file of its catalogue
// extracted, its disk header read, its output name made and, for a screen
// file, its palette file found; and the image listed as JSON lines.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tools/disk_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    DiskImage image;
    std::string error;
    if (!ReadDiskImage(input, &image, &error)) {
        DiskImageErrorListing("game.dsk", error);
        return 0;
    }
    std::vector<uint8_t> bytes;
    for (const DiskFile& file : image.files) {
        DiskFileHeader header;
        if (ExtractDiskFile(input, file, &bytes, &error) && bytes.size() != file.size) std::abort();
        ReadDiskFileHeader(bytes, &header);
        DiskFileOutputName(file);
        if (IsDiskScreenFile(file)) DiskPaletteBytes(image, input, file);
    }
    DiskListing("game.dsk", image, input);
    return 0;
}
