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
    return IsDiskScreenFile(file) || IsDiskWindowFile(file) || IsDiskOverscanFile(file) ||
           IsDiskSpriteFile(file);
}

int FirstReadablePicture(const DiskImage& image) {
    int screen = FirstReadable(image, IsDiskScreenFile);
    if (screen >= 0) return screen;
    // A pair is readable with its second half.
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& file = image.files[i];
        if (!IsDiskOverscanFile(file) || !file.error.empty()) continue;
        int second = FindDiskSecondHalf(image, file);
        if (second >= 0 && image.files[size_t(second)].error.empty()) return int(i);
    }
    int window = FirstReadable(image, IsDiskWindowFile);
    return window >= 0 ? window : FirstReadable(image, IsDiskSpriteFile);
}

int DiskOwnPicture(const DiskImage& image) {
    int readable = FirstReadablePicture(image);
    if (readable >= 0) return readable;
    for (size_t i = 0; i < image.files.size(); ++i)
        if (IsDiskPictureFile(image.files[i])) return int(i);
    return -1;
}
