#include "viewer/picture_state.h"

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

// Renders the picture just loaded into a fresh bitmap in place of the previous
// one.
void ShowLoadedPicture() {
    PictureState& s = gPictureState;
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
    ReleasePictureData();
    FileBytes screen;
    if (!ReadWholeFile(path, &screen)) return 0;
    FileBytes palette{nullptr, 0};
    // An empty screen file has no palette file worth looking for.
    if (screen.size > 0) LoadPalette(path, &palette);
    return LoadPictureBytes(screen, palette);
}

int LoadPictureBytes(FileBytes screen, FileBytes palette) {
    PictureState& s = gPictureState;
    ReleasePictureData();
    s.screenFileData = screen.data;
    s.screenFileSize = screen.size;
    s.paletteFileData = palette.data;
    s.paletteFileSize = palette.size;
    s.screenImage = static_cast<uint8_t*>(std::malloc(kScreenImageSize));
    if (s.screenImage == nullptr) return 0;
    LoadScreenImage(s.screenFileData, s.screenFileSize, s.screenImage);
    s.currentPalette = s.screenFileSize > 0
                           ? PaletteFromFileBytes(s.paletteFileData, s.paletteFileSize)
                           : BuiltInPaletteRecord();
    s.mode = PaletteMode(s.currentPalette);
    return 1;
}

void OpenPicture(const char* path) {
    if (LoadPicture(path)) ShowLoadedPicture();
}

void OpenPictureBytes(FileBytes screen, FileBytes palette) {
    if (LoadPictureBytes(screen, palette)) ShowLoadedPicture();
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
