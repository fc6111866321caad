#include "file_picture/disk_pictures.h"

#include "disk/disk_names.h"

namespace {

// The index of the first readable file that `is` takes, or -1.
int FirstReadable(const DiskImage& image, bool (*is)(const DiskFile&)) {
    for (size_t i = 0; i < image.files.size(); ++i)
        if (is(image.files[i]) && image.files[i].error.empty()) return int(i);
    return -1;
}

}  // namespace

bool IsDiskPictureFile(const DiskFile& file) {
    return IsDiskScreenFile(file) || IsDiskWindowFile(file);
}

int FirstReadablePicture(const DiskImage& image) {
    int screen = FirstReadable(image, IsDiskScreenFile);
    return screen >= 0 ? screen : FirstReadable(image, IsDiskWindowFile);
}
