#include "file_picture/thumbnail_picture.h"

#include <algorithm>
#include <span>
#include <string>

#include "disk/disk_image.h"
#include "file_picture/disk_pictures.h"
#include "file_picture/drawn_picture.h"
#include "picture/picture_check.h"
#include "picture/screen_file.h"
#include "render/screen_render.h"

namespace {

// The thumbnail of the picture of `files`, as the render command's --thumbnail
// draws it (in the mode the picture says, else the one its bytes show), in
// the colours of its Plus palette when it has one.
bool ThumbnailOf(const PictureFiles& files, int32_t side, RgbPicture* thumbnail) {
    if (!ThumbnailRefusal(files).empty()) return false;
    DrawnPicture picture{};
    bool drawn = DrawPictureFrom(&picture, files, kGuessedMode) == kDrawn;
    if (drawn) {
        PlusPalette plus;
        std::string error;
        if (PlusPaletteOf(files, &plus, &error)) ApplyPlusPalette(DrawnBitmap(picture), plus);
        *thumbnail = DrawnThumbnail(picture, side);
        drawn = thumbnail->width > 0;
    }
    ReleaseDrawnPicture(&picture);
    return drawn;
}

// The thumbnail of the disk image's own picture (FirstReadablePicture), with
// its palette and Plus palette files as the render command takes them from
// the image.
bool DiskThumbnail(std::span<const uint8_t> bytes, int32_t side, RgbPicture* thumbnail) {
    DiskImage image;
    std::string error;
    if (!ReadDiskImage(bytes, &image, &error)) return false;
    int index = FirstReadablePicture(image);
    PictureFiles files;
    if (index < 0 || !DiskPictureFiles(bytes, image, index, "", &files, &error)) return false;
    return ThumbnailOf(files, side, thumbnail);
}

// Whether a file is refused by its first `size` bytes at `head` alone: a
// Windows or DOS program ("MZ").
bool RefusedByFirstBytes(const uint8_t* head, int32_t size) { return IsProgramFile(head, size); }

}  // namespace

std::string ThumbnailRefusal(const PictureFiles& files) {
    if (files.namedAsDiskImage) return "not a disk image";
    const uint8_t* data = files.bytes.data();
    // As much of the file as a screen's open reads.
    int32_t size = int32_t(std::min<size_t>(files.bytes.size(), size_t(kScreenFileReadLimit)));
    if (RefusedByFirstBytes(data, size)) return "a program, not a CPC screen file";
    // A window is drawn only when its trailer fits its bytes, an overscan
    // picture with what it needs beside it.
    if (files.kind == kWindowPicture || files.kind == kOverscanPicture) return "";
    // A sprite bank without its colours would be drawn wrong: where the file
    // beside it cannot be seen (a sandbox that shows the one file, a stream),
    // it gets no thumbnail.
    if (files.kind == kSpritePicture)
        return IsRead(files.plusPalette) ? "" : "its sprite palette (.KIT) is not beside it";
    if (!IsCpcScreenFile(data, size, files.size)) return "not a CPC screen file";
    return "";
}

int64_t ThumbnailReadLimit(const uint8_t* head, int32_t size) {
    if (RefusedByFirstBytes(head, size)) return 0;
    if (IsDiskImageSignature(head, size_t(size))) return DiskImageReadLimit(head, size);
    return std::max(kScreenFileReadLimit, kWindowFileReadLimit);
}

bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail) {
    if (side < 1 || side > kMaxThumbnailSide) return false;
    std::span<const uint8_t> bytes(data, size);
    if (IsDiskImageSignature(data, size)) return DiskThumbnail(bytes, side, thumbnail);
    return ThumbnailOf(BytePictureFiles("", PictureKindOfBytes(bytes), bytes), side, thumbnail);
}
