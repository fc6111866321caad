#include "viewer/picture_state.h"

#include <cerrno>
#include <cstdlib>

#include "picture/screen_file.h"
#include "render/screen_render.h"

PictureState gPictureState;

namespace {

void FreeBitmap() {
    if (gPictureState.bitmap == nullptr) return;
    ReleaseIndexedBitmap(gPictureState.bitmap);
    std::free(gPictureState.bitmap);
    gPictureState.bitmap = nullptr;
}

}  // namespace

void ResetPictureState() {
    gPictureState = PictureState{};  // no buffers, no palette, mode 0
}

void ReleasePictureData() {
    PictureState& s = gPictureState;
    // A record read from a palette file must not outlive the bytes it points
    // into; the built-in one stays.
    if (!IsBuiltInPalette(s.currentPalette)) s.currentPalette = PaletteRecord{nullptr, 0};
    std::free(s.screenImage);
    s.screenImage = nullptr;
    std::free(s.screenFileData);
    s.screenFileData = nullptr;
    s.screenFileSize = 0;
    std::free(s.paletteFileData);
    s.paletteFileData = nullptr;
    s.paletteFileSize = 0;
}

int LoadPicture(const char* path) {
    PictureState& s = gPictureState;
    ReleasePictureData();
    s.paletteFacts = FileFacts{ENOENT, 0};
    FileBytes screen;
    if (!ReadScreenFile(path, &screen, &s.screenFacts)) return 0;
    s.screenFileData = screen.data;
    s.screenFileSize = screen.size;
    s.screenImage = static_cast<uint8_t*>(std::malloc(kScreenImageSize));
    if (s.screenImage == nullptr) return 0;
    LoadScreenImage(s.screenFileData, s.screenFileSize, s.screenImage);
    s.currentPalette = BuiltInPaletteRecord();
    // An empty screen file has no palette file worth looking for.
    if (s.screenFileSize > 0) {
        FileBytes palette;
        s.currentPalette = LoadPalette(path, &palette, &s.paletteFacts);
        s.paletteFileData = palette.data;
        s.paletteFileSize = palette.size;
    }
    s.mode = PaletteMode(s.currentPalette);
    return 1;
}

void OpenPicture(const char* path) {
    PictureState& s = gPictureState;
    if (!LoadPicture(path)) return;
    FreeBitmap();
    IndexedBitmap* bitmap = static_cast<IndexedBitmap*>(std::malloc(sizeof(IndexedBitmap)));
    if (bitmap == nullptr) return;
    if (!CreateIndexedBitmap(bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel)) {
        ReleaseIndexedBitmap(bitmap);
        std::free(bitmap);
        return;
    }
    s.bitmap = bitmap;
    RenderScreen(s.bitmap, s.screenImage, s.mode, s.currentPalette);
}

void SetViewMode(int mode) {
    PictureState& s = gPictureState;
    // A palette file fixes the mode; the command then only draws again.
    if (IsBuiltInPalette(s.currentPalette)) s.mode = mode;
    if (s.bitmap != nullptr && s.screenImage != nullptr)
        RenderScreen(s.bitmap, s.screenImage, s.mode, s.currentPalette);
}

void ReleasePictureState() {
    FreeBitmap();
    ReleasePictureData();
}
