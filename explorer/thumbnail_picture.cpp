#include "explorer/thumbnail_picture.h"

#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "picture/screen_file.h"
#include "viewer/picture_state.h"

namespace {

// A Windows program (or DLL, or screen saver) begins with "MZ".
bool IsWindowsProgram(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

// The thumbnail of the picture that `source` opens to, as the viewer opens it.
bool ThumbnailOf(const PictureSource& source, int32_t side, RgbPicture* thumbnail) {
    PictureState state{};
    OpenPictureFrom(&state, source);
    bool drawn = state.screenImage != nullptr && state.bitmap != nullptr;
    if (drawn) *thumbnail = MakeThumbnail(state.bitmap, side);
    ReleasePictureStateOf(&state);
    return drawn;
}

// The thumbnail of the first screen file of the disk image whose bytes can be
// read, with its palette file as the render command takes it from the image.
bool DiskThumbnail(std::span<const uint8_t> bytes, int32_t side, RgbPicture* thumbnail) {
    DiskImage image;
    std::string error;
    if (!ReadDiskImage(bytes, &image, &error)) return false;
    for (const DiskFile& file : image.files) {
        std::vector<uint8_t> screen;
        if (!IsDiskScreenFile(file) || !ExtractDiskFile(bytes, file, &screen, &error)) continue;
        // An empty screen file has no palette file worth looking for.
        std::vector<uint8_t> palette;
        if (!screen.empty()) palette = DiskPaletteBytes(image, bytes, file);
        PictureSource source{nullptr, screen.data(), int64_t(screen.size()),
                             palette.empty() ? nullptr : palette.data(), int64_t(palette.size())};
        if (ThumbnailOf(source, side, thumbnail)) return true;
    }
    return false;
}

}  // namespace

int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size) {
    if (IsWindowsProgram(head, size_t(size))) return 0;
    if (IsDiskImageSignature(head, size_t(size))) return DiskImageReadLimit(head, size);
    return kScreenFileReadLimit;
}

bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail) {
    if (side < 1 || side > kMaxThumbnailSide || IsWindowsProgram(data, size)) return false;
    if (IsDiskImageSignature(data, size))
        return DiskThumbnail(std::span<const uint8_t>(data, size), side, thumbnail);
    if (size > size_t(kScreenFileReadLimit)) size = size_t(kScreenFileReadLimit);
    // TODO: refuse here, as --thumbnail does, a file that holds no CPC
    // picture, with IsCpcScreenFile of picture/picture_check.h:
    //     if (!IsCpcScreenFile(data, int32_t(size))) return false;
    return ThumbnailOf(PictureSource{nullptr, data, int64_t(size), nullptr, 0}, side, thumbnail);
}
