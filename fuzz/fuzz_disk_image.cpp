// Arbitrary bytes as a disk image: read, then every file of its catalogue
// extracted, its disk header read, its names made and looked up again, and
// drawn with its palette and Plus palette files as the render command draws a
// screen or window file (a window's picture its own size); the disk's own
// picture chosen; and the image listed as JSON lines. A file that reads has
// exactly its catalogue size, and the same bytes read from a file (which holds
// only the readable files' sectors) give the same catalogue and the same
// files' bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "disk/disk_image.h"
#include "render_command/disk_listing.h"
#include "file_picture/disk_pictures.h"
#include "render_command/input_picture.h"

namespace {

// Reads the image as a file in memory; false when no such file can be made.
bool ReadAsFile(const uint8_t* data, size_t size, std::vector<uint8_t>* held, DiskImage* image,
                std::string* error, int* read) {
    int descriptor = memfd_create("game.dsk", MFD_CLOEXEC);
    if (descriptor < 0) return false;
    bool written = size == 0 || write(descriptor, data, size) == ssize_t(size);
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (written) *read = ReadDiskImageFile(path.c_str(), held, image, error);
    close(descriptor);
    return written;
}

// The file read agrees with the read from memory: the same outcome, the same
// files, each with the same bytes or the same reason.
void CheckFileRead(const uint8_t* data, size_t size, int fromMemory, const DiskImage& image,
                   const std::string& memoryError) {
    std::vector<uint8_t> held;
    DiskImage fromFile;
    std::string error;
    int read = 0;
    if (!ReadAsFile(data, size, &held, &fromFile, &error, &read)) return;
    if (read != fromMemory) std::abort();
    if (!read) {
        if (error != memoryError) std::abort();
        return;
    }
    if (fromFile.files.size() != image.files.size()) std::abort();
    std::span<const uint8_t> bytes(data, size);
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& a = image.files[i];
        const DiskFile& b = fromFile.files[i];
        if (a.name != b.name || a.user != b.user || a.size != b.size || a.error != b.error)
            std::abort();
        std::vector<uint8_t> x, y;
        if (ExtractDiskFile(bytes, a, &x, &error) != ExtractDiskFile(held, b, &y, &error) || x != y)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    DiskImage catalogue;
    std::string error;
    int read = ReadDiskImage(image, &catalogue, &error);
    CheckFileRead(data, size, read, catalogue, error);
    if (!read) {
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
