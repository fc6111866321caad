#include "file_picture/drawn_picture.h"

#include "picture/mode_guess.h"
#include "render/window_render.h"

namespace {

// Where the mode of the record in use comes from: its palette file, or the
// built-in palette.
PictureFact PaletteFact(PaletteRecord palette) {
    return IsBuiltInPalette(palette) ? kFromBuiltIn : kFromPalette;
}

// The palette file's bytes of `files` as the viewer's open takes them: none
// when there is no such file or it cannot be read; an empty file is there, and
// holds no record.
PictureSource SourceOf(const PictureFiles& files) {
    static const uint8_t kNoBytes = 0;
    PictureSource source{nullptr, files.bytes.data(), files.size, nullptr, 0};
    if (IsRead(files.palette)) {
        source.paletteBytes = files.palette.bytes.empty() ? &kNoBytes : files.palette.bytes.data();
        source.paletteSize = int64_t(files.palette.bytes.size());
    }
    return source;
}

// Draws the window of `files` in the palette and mode that the viewer's open
// finds for it.
DrawOutcome DrawWindow(DrawnPicture* picture, const PictureFiles& files, int mode) {
    LoadWindow(files.bytes.data(), int32_t(files.bytes.size()), &picture->window, files.size);
    const WindowFile& window = picture->window;
    if (!window.fits) return kWindowRefused;
    if (!CreateIndexedBitmap(&picture->windowBitmap, window.width, window.height,
                             kPictureBitsPerPixel))
        return kNoMemory;
    picture->palette = BuiltInPaletteRecord();
    if (IsRead(files.palette)) {
        picture->windowPaletteBytes = files.palette.bytes;
        FileBytes bytes{picture->windowPaletteBytes.data(),
                        int32_t(picture->windowPaletteBytes.size())};
        picture->palette = PaletteFromFile(bytes);
    }
    picture->mode = PaletteMode(picture->palette);
    picture->modeFrom = PaletteFact(picture->palette);
    // A palette file fixes the mode, as the View > Mode command finds.
    if (mode >= 0 && IsBuiltInPalette(picture->palette)) picture->mode = mode;
    if (mode == kGuessedMode && IsBuiltInPalette(picture->palette)) {
        picture->mode =
            GuessWindowMode(window.body.data(), WindowRowBytes(window.width), window.height);
        picture->modeFrom = kFromGuess;
    }
    RenderWindow(&picture->windowBitmap, window, picture->mode, picture->palette);
    return kDrawn;
}

// Opens the screen of `files` as the viewer does, then gives it the mode.
DrawOutcome DrawScreen(DrawnPicture* picture, const PictureFiles& files, int mode) {
    PictureState& state = picture->state;
    OpenPictureFrom(&state, SourceOf(files));
    // A failed open keeps the previous picture's bitmap; only the screen image
    // tells whether this file was loaded.
    if (state.screenImage == nullptr) return kFileUnread;
    if (state.bitmap == nullptr) return kNoMemory;
    picture->palette = state.currentPalette;
    picture->modeFrom = PaletteFact(state.currentPalette);
    if (mode >= 0) SetViewModeOf(&state, mode);
    // With the built-in palette the picture says nothing of its mode: its
    // bytes show it, and the mode is set as the View > Mode command sets it.
    if (mode == kGuessedMode && IsBuiltInPalette(state.currentPalette)) {
        SetViewModeOf(&state, GuessScreenMode(state.screenImage));
        picture->modeFrom = kFromGuess;
    }
    picture->mode = state.mode;
    return kDrawn;
}

// Frees the window and its picture.
void ReleaseWindow(DrawnPicture* picture) {
    ReleaseIndexedBitmap(&picture->windowBitmap);
    picture->window = WindowFile{false, false, false, 0, 0, 0, {}};
    picture->windowPaletteBytes.clear();
    picture->palette = BuiltInPaletteRecord();
}

}  // namespace

DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureFiles& files, int mode) {
    ReleaseWindow(picture);
    picture->kind = files.kind;
    picture->state.screenFacts = FileFacts{0, files.size};
    return files.kind == kWindowPicture ? DrawWindow(picture, files, mode)
                                        : DrawScreen(picture, files, mode);
}

IndexedBitmap* DrawnBitmap(DrawnPicture& picture) {
    return picture.kind == kWindowPicture ? &picture.windowBitmap : picture.state.bitmap;
}

const FileFacts& FailedRead(const DrawnPicture& picture) { return picture.state.screenFacts; }

void ReleaseDrawnPicture(DrawnPicture* picture) {
    ReleaseWindow(picture);
    ReleasePictureStateOf(&picture->state);
}
