#include "file_picture/thumbnail_picture.h"

#include <algorithm>
#include <span>
#include <string>

#include "disk/disk_image.h"
#include "file_picture/drawn_picture.h"
#include "picture/picture_check.h"
#include "picture/screen_file.h"

namespace {

// The thumbnail of the picture of `files` in `mode`, as the render command's
// --thumbnail draws it (in the colours of its Plus palette when it has one)
// and refuses it: false with why not.
bool ThumbnailOf(const PictureFiles& files, int32_t side, int mode, RgbPicture* thumbnail,
                 std::string* error) {
    DrawnPicture picture{};
    PlusPaletteUse plus;
    DrawOutcome outcome = DrawInPlusPalette(&picture, files, mode, &plus);
    if (outcome != kDrawn) {
        *error = DrawFailure(picture, outcome);
    } else if ((*error = ThumbnailRefusal(files)).empty()) {
        *thumbnail = DrawnThumbnail(picture, side);
        if (thumbnail->width == 0) *error = DrawFailure(picture, kNoMemory);
    }
    ReleaseDrawnPicture(&picture);
    return error->empty();
}

// Why no thumbnail of side `side` is made whatever the file, or "".
std::string SideRefusal(int32_t side) {
    if (side >= 1 && side <= kMaxThumbnailSide) return "";
    return "a thumbnail's side is from 1 to " + std::to_string(kMaxThumbnailSide);
}

// The thumbnail of the disk image's own picture, with its palette and Plus
// palette files as the render command takes them from the image.
bool DiskThumbnail(std::span<const uint8_t> bytes, int32_t side, RgbPicture* thumbnail) {
    DiskImage image;
    PictureFiles files;
    std::string error;
    return ReadDiskImage(bytes, &image, &error) &&
           DiskOwnPictureFiles(bytes, image, "", &files, &error) &&
           ThumbnailOf(files, side, kThumbnailMode, thumbnail, &error);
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

bool MakePathThumbnail(const std::string& path, int32_t side, int mode, RgbPicture* thumbnail,
                       std::string* error) {
    PictureFiles files;
    if (!(*error = SideRefusal(side)).empty() || !PathPictureFiles(path, &files, error))
        return false;
    return ThumbnailOf(files, side, mode, thumbnail, error);
}

bool MakeFileThumbnail(const uint8_t* data, size_t size, int32_t side, RgbPicture* thumbnail) {
    if (!SideRefusal(side).empty()) return false;
    std::span<const uint8_t> bytes(data, size);
    if (IsDiskImageSignature(data, size)) return DiskThumbnail(bytes, side, thumbnail);
    std::string error;
    return ThumbnailOf(BytePictureFiles("", PictureKindOfBytes(bytes), bytes), side, kThumbnailMode,
                       thumbnail, &error);
}
