// Arbitrary bytes as a disk image: read, then every file of its catalogue
// extracted, its disk header read, its names made and looked up again, and
// drawn with its palette and Plus palette files as the render command draws a
// screen or window file (a window's picture its own size); the disk's own
// picture chosen; and the image listed as JSON lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disk/disk_image.h"
#include "render_command/disk_listing.h"
#include "disk/disk_pictures.h"
#include "render_command/input_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    DiskImage catalogue;
    std::string error;
    if (!ReadDiskImage(image, &catalogue, &error)) {
        DiskImageErrorListing("game.dsk", error);
        return 0;
    }
    auto disk =
        std::make_shared<const DiskInput>("game.dsk", std::move(catalogue), std::move(image));
    const std::vector<uint8_t>& held = *disk->Bytes(&error);
    std::vector<uint8_t> bytes;
    InputPicture picture{};
    for (size_t i = 0; i < disk->image.files.size(); ++i) {
        const DiskFile& file = disk->image.files[i];
        DiskFileHeader header;
        if (ExtractDiskFile(held, file, &bytes, &error) && bytes.size() != file.size) std::abort();
        ReadDiskFileHeader(bytes, &header);
        DiskFileOutputName(file);
        int user = -1;
        std::string name;
        // A file is found by the name it is shown by, unless a '/' in its
        // name makes that another user's.
        if (file.name.find('/') == std::string::npos &&
            ParseDiskFileName(DiskFileName(file), &user, &name) &&
            FindDiskFile(disk->image, user, name) < 0)
            std::abort();
        RenderInput input{"game.dsk/" + DiskFileName(file), "", disk, int(i), ""};
        if (DrawInput(input, -1, &picture, &error) && picture.drawn.kind == kWindowPicture &&
            (BitmapWidth(DrawnBitmap(picture.drawn)) != picture.drawn.window.width ||
             BitmapHeight(DrawnBitmap(picture.drawn)) != picture.drawn.window.height))
            std::abort();
    }
    ReleaseInputPicture(&picture);
    int chosen = FirstReadablePicture(disk->image);
    if (chosen >= int(disk->image.files.size()) ||
        (chosen >= 0 && (!IsDiskPictureFile(disk->image.files[size_t(chosen)]) ||
                         !disk->image.files[size_t(chosen)].error.empty())))
        std::abort();
    DiskListing("game.dsk", disk->image, held);
    return 0;
}
