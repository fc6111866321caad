#include "render/drawn_picture.h"

#include <algorithm>

#include "render/window_render.h"

namespace {

// Reads the window of `source` into `picture`: from a path through a read of
// its own, as the viewer's open reads no more than can change a screen.
// Returns 0 when its file could not be read.
int ReadWindow(DrawnPicture* picture, const PictureSource& source) {
    if (source.path != nullptr)
        return ReadWindowFile(source.path, &picture->window, &picture->windowFacts);
    picture->windowFacts = FileFacts{0, source.screenSize};
    // No more of the bytes can matter than a read of the file would take.
    int32_t size = int32_t(std::clamp<int64_t>(source.screenSize, 0, kWindowFileReadLimit));
    LoadWindow(source.screenBytes, size, &picture->window, source.screenSize);
    return 1;
}

// Draws the window of `source` in the palette and mode that the viewer's
// open finds for it.
DrawOutcome DrawWindow(DrawnPicture* picture, const PictureSource& source, int mode) {
    PictureState& state = picture->state;
    if (!LoadPictureFrom(&state, source) || !ReadWindow(picture, source)) return kFileUnread;
    const WindowFile& window = picture->window;
    if (!window.fits) return kWindowRefused;
    if (!CreateIndexedBitmap(&picture->windowBitmap, window.width, window.height,
                             kPictureBitsPerPixel))
        return kNoMemory;
    // A palette file fixes the mode, as the View > Mode command finds.
    if (mode >= 0 && IsBuiltInPalette(state.currentPalette)) state.mode = mode;
    RenderWindow(&picture->windowBitmap, window, state.mode, state.currentPalette);
    return kDrawn;
}

// Opens the screen of `source` as the viewer does, then gives it the mode.
DrawOutcome DrawScreen(DrawnPicture* picture, const PictureSource& source, int mode) {
    PictureState& state = picture->state;
    OpenPictureFrom(&state, source);
    // A failed open keeps the previous picture's bitmap; only the screen image
    // tells whether this file was loaded.
    if (state.screenImage == nullptr) return kFileUnread;
    if (state.bitmap == nullptr) return kNoMemory;
    if (mode >= 0) SetViewModeOf(&state, mode);
    return kDrawn;
}

// Frees the window and its picture.
void ReleaseWindow(DrawnPicture* picture) {
    ReleaseIndexedBitmap(&picture->windowBitmap);
    picture->window = WindowFile{false, false, false, 0, 0, 0, {}};
    picture->windowFacts = FileFacts{0, 0};
}

}  // namespace

DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureSource& source, PictureKind kind,
                            int mode) {
    ReleaseWindow(picture);
    picture->kind = kind;
    return kind == kWindowPicture ? DrawWindow(picture, source, mode)
                                  : DrawScreen(picture, source, mode);
}

IndexedBitmap* DrawnBitmap(DrawnPicture& picture) {
    return picture.kind == kWindowPicture ? &picture.windowBitmap : picture.state.bitmap;
}

const FileFacts& FailedRead(const DrawnPicture& picture) {
    return picture.state.screenFacts.error != 0 ? picture.state.screenFacts : picture.windowFacts;
}

void ReleaseDrawnPicture(DrawnPicture* picture) {
    ReleaseWindow(picture);
    ReleasePictureStateOf(&picture->state);
}
