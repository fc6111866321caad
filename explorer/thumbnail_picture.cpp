#include "explorer/thumbnail_picture.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "picture/picture_check.h"
#include "picture/screen_file.h"
#include "viewer/picture_state.h"

namespace {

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
        // The first readable screen file is the disk's picture, or there is
        // none, as for the render command's thumbnails.
        if (!IsCpcScreenFile(screen.data(), int32_t(screen.size()))) return false;
        std::vector<uint8_t> palette;
        int paletteFile = FindDiskPalette(image, file);
        if (paletteFile >= 0 &&
            !ExtractDiskFile(bytes, image.files[size_t(paletteFile)], &palette, &error))
            palette.clear();
        PictureSource source{nullptr, screen.data(), int64_t(screen.size()),
                             palette.empty() ? nullptr : palette.data(), int64_t(palette.size())};
        return ThumbnailOf(source, side, thumbnail);
    }
    return false;
}

}  // namespace

int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size) {
    if (IsProgramFile(head, size)) return 0;
    if (IsDiskImageSignature(head, size_t(size))) return DiskImageReadLimit(head, size);
    return kScreenFileReadLimit;
}

bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail) {
    if (side < 1 || side > kMaxThumbnailSide ||
        IsProgramFile(data, int32_t(std::min<size_t>(size, 2))))
        return false;
    if (IsDiskImageSignature(data, size))
        return DiskThumbnail(std::span<const uint8_t>(data, size), side, thumbnail);
    if (size > size_t(kScreenFileReadLimit)) size = size_t(kScreenFileReadLimit);
    // What holds no CPC picture gets none, as with --thumbnail.
    if (!IsCpcScreenFile(data, int32_t(size))) return false;
    return ThumbnailOf(PictureSource{nullptr, data, int64_t(size), nullptr, 0}, side, thumbnail);
}
