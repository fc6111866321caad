#include "explorer/thumbnail_picture.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "disk/disk_pictures.h"
#include "picture/picture_check.h"
#include "picture/screen_file.h"
#include "render/drawn_picture.h"
#include "render/screen_render.h"

namespace {

// The thumbnail of the picture of `kind` that `source` opens to, as the render
// command draws it, in the colours of `plus` when there is one.
bool ThumbnailOf(const PictureSource& source, PictureKind kind, const PlusPalette* plus,
                 int32_t side, RgbPicture* thumbnail) {
    DrawnPicture picture{};
    bool drawn = DrawPictureFrom(&picture, source, kind, -1) == kDrawn;
    if (drawn) {
        if (plus != nullptr) ApplyPlusPalette(DrawnBitmap(picture), *plus);
        *thumbnail = MakeThumbnail(DrawnBitmap(picture), side);
    }
    ReleaseDrawnPicture(&picture);
    return drawn;
}

// The bytes of file `index` of the image, or none when there is no such file
// or it cannot be read.
std::vector<uint8_t> FileBytesOf(std::span<const uint8_t> bytes, const DiskImage& image,
                                 int index) {
    std::vector<uint8_t> data;
    std::string error;
    if (index < 0 || !ExtractDiskFile(bytes, image.files[size_t(index)], &data, &error))
        data.clear();
    return data;
}

// The thumbnail of the disk image's own picture (FirstReadablePicture), with
// its palette and Plus palette files as the render command takes them from
// the image.
bool DiskThumbnail(std::span<const uint8_t> bytes, int32_t side, RgbPicture* thumbnail) {
    DiskImage image;
    std::string error;
    if (!ReadDiskImage(bytes, &image, &error)) return false;
    int index = FirstReadablePicture(image);
    if (index < 0) return false;
    const DiskFile& file = image.files[size_t(index)];
    std::vector<uint8_t> picture = FileBytesOf(bytes, image, index);
    if (IsProgramFile(picture.data(), int32_t(std::min<size_t>(picture.size(), 2)))) return false;
    PictureKind kind = IsDiskWindowFile(file) ? kWindowPicture : kScreenPicture;
    // A screen file that holds no screen is no picture, as for the render
    // command's thumbnails, which read as much of it as its open reads (a
    // window that does not fit is none either).
    int32_t screenSize = int32_t(std::min<size_t>(picture.size(), size_t(kScreenFileReadLimit)));
    if (kind == kScreenPicture &&
        !IsCpcScreenFile(picture.data(), screenSize, int64_t(picture.size())))
        return false;
    std::vector<uint8_t> palette = FileBytesOf(bytes, image, FindDiskPalette(image, file));
    std::vector<uint8_t> kit = FileBytesOf(bytes, image, FindDiskPlusPalette(image, file));
    PlusPalette plus;
    bool plusRead = LoadPlusPalette(kit.data(), int32_t(kit.size()), &plus);
    PictureSource source{nullptr, picture.data(), int64_t(picture.size()),
                         palette.empty() ? nullptr : palette.data(), int64_t(palette.size())};
    return ThumbnailOf(source, kind, plusRead ? &plus : nullptr, side, thumbnail);
}

}  // namespace

int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size) {
    if (IsProgramFile(head, size)) return 0;
    if (IsDiskImageSignature(head, size_t(size))) return DiskImageReadLimit(head, size);
    return std::max(kScreenFileReadLimit, kWindowFileReadLimit);
}

bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail) {
    if (side < 1 || side > kMaxThumbnailSide ||
        IsProgramFile(data, int32_t(std::min<size_t>(size, 2))))
        return false;
    if (IsDiskImageSignature(data, size))
        return DiskThumbnail(std::span<const uint8_t>(data, size), side, thumbnail);
    // A window file is known by its trailer fitting its bytes exactly, which a
    // screen's last bytes all but never do; a window as large as the screen
    // would pass the screen check too, so it is tried first.
    WindowFile window;
    int32_t windowSize = int32_t(std::min<size_t>(size, size_t(kWindowFileReadLimit)));
    if (LoadWindow(data, windowSize, &window, int64_t(size)))
        return ThumbnailOf(PictureSource{nullptr, data, int64_t(windowSize), nullptr, 0},
                           kWindowPicture, nullptr, side, thumbnail);
    size = std::min(size, size_t(kScreenFileReadLimit));
    // What holds no CPC picture gets none, as with --thumbnail.
    if (!IsCpcScreenFile(data, int32_t(size))) return false;
    return ThumbnailOf(PictureSource{nullptr, data, int64_t(size), nullptr, 0}, kScreenPicture,
                       nullptr, side, thumbnail);
}
