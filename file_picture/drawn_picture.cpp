#include "file_picture/drawn_picture.h"

#include <cstring>

#include "picture/mode_guess.h"
#include "picture/screen_routine.h"
#include "render/overscan_render.h"
#include "render/screen_render.h"
#include "render/sprite_render.h"
#include "render/window_render.h"

namespace {

// Where the mode and colours of a record in use come from: its palette file,
// or the built-in palette.
void SetPaletteFacts(DrawnPicture* picture) {
    PictureFact from = IsBuiltInPalette(picture->palette) ? kFromBuiltIn : kFromPalette;
    picture->modeFrom = from;
    picture->coloursFrom = from;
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
    SetPaletteFacts(picture);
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

// Draws the overscan picture of `files` in its own mode and colours: the mode
// command yields to them. A pair needs its second half.
DrawOutcome DrawOverscan(DrawnPicture* picture, const PictureFiles& files) {
    const uint8_t* data = files.bytes.data();
    int32_t size = int32_t(files.bytes.size());
    OverscanPicture& overscan = picture->overscan;
    switch (files.overscan) {
        case kOverscanPair: {
            const CompanionFile& second = files.secondHalf;
            if (!IsRead(second)) {
                picture->refusal = second.present ? "its second half " + second.shown +
                                                        " cannot be read: " + second.error
                                                  : "its second half (.GO2) is not beside it";
                return kRefused;
            }
            LoadOverscanPair(data, size, second.bytes.data(), int32_t(second.bytes.size()),
                             &overscan);
            break;
        }
        case kBasicOverscan:
            LoadBasicOverscan(data, size, &overscan);
            break;
        case kSelfDisplayingOverscan:
            if (!LoadSelfDisplayingOverscan(data, size, &overscan)) {
                picture->refusal = "its display registers show no picture";
                return kRefused;
            }
            break;
    }
    if (!CreateOverscanBitmap(&picture->windowBitmap, overscan)) return kNoMemory;
    RenderOverscanAsSaved(&picture->windowBitmap, overscan);
    picture->mode = OverscanMode(overscan);
    picture->modeFrom = kFromFile;
    picture->coloursFrom = kFromFile;
    return kDrawn;
}

// Draws the sprite bank of `files` in the built-in palette's colours.
DrawOutcome DrawSprites(DrawnPicture* picture, const PictureFiles& files) {
    int32_t own = 0;
    if (!LoadSpriteBank(files.bytes.data(), int32_t(files.bytes.size()), &picture->sprites, &own)) {
        picture->refusal = "a sprite bank holds " +
                           std::to_string(kSmallSpriteBank * kSpriteBytes) + " or " +
                           std::to_string(kLargeSpriteBank * kSpriteBytes) + " bytes, this one " +
                           std::to_string(own);
        return kRefused;
    }
    if (!CreateSpriteBitmap(&picture->windowBitmap, picture->sprites)) return kNoMemory;
    RenderSpriteBank(&picture->windowBitmap, picture->sprites, BuiltInSpriteColours());
    picture->modeFrom = kFromNowhere;
    picture->coloursFrom = kFromBuiltIn;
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
    SetPaletteFacts(picture);
    // Without a palette file, a screen's own routine gives its mode and
    // colours, which the mode command does not change.
    if (IsBuiltInPalette(state.currentPalette) &&
        ReadScreenRoutine(state.screenImage, &picture->ownPalette)) {
        picture->palette = OwnPaletteRecord(picture->ownPalette);
        state.mode = PaletteMode(picture->palette);
        RenderScreen(state.bitmap, state.screenImage, state.mode, picture->palette);
        picture->modeFrom = kFromFile;
        picture->coloursFrom = kFromFile;
    } else if (mode >= 0) {
        SetViewModeOf(&state, mode);
    } else if (mode == kGuessedMode && IsBuiltInPalette(state.currentPalette)) {
        // With the built-in palette the picture says nothing of its mode: its
        // bytes show it, and the mode is set as the View > Mode command sets it.
        SetViewModeOf(&state, GuessScreenMode(state.screenImage));
        picture->modeFrom = kFromGuess;
    }
    picture->mode = state.mode;
    return kDrawn;
}

// Frees the picture of all but a screen, and what it was drawn from.
void ReleaseWindow(DrawnPicture* picture) {
    ReleaseIndexedBitmap(&picture->windowBitmap);
    picture->window = WindowFile{false, false, false, 0, 0, 0, {}};
    picture->overscan = OverscanPicture{};
    picture->sprites = SpriteBank{};
    picture->windowPaletteBytes.clear();
    picture->palette = BuiltInPaletteRecord();
    picture->refusal.clear();
}

}  // namespace

DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureFiles& files, int mode) {
    ReleaseWindow(picture);
    picture->kind = files.kind;
    picture->state.screenFacts = FileFacts{0, files.size};
    switch (files.kind) {
        case kWindowPicture:
            return DrawWindow(picture, files, mode);
        case kOverscanPicture:
            return DrawOverscan(picture, files);
        case kSpritePicture:
            return DrawSprites(picture, files);
        case kScreenPicture:
            break;
    }
    return DrawScreen(picture, files, mode);
}

DrawOutcome DrawInPlusPalette(DrawnPicture* picture, const PictureFiles& files, int mode,
                              PlusPaletteUse* plus) {
    *plus = PlusPaletteUse{};
    DrawOutcome outcome = DrawPictureFrom(picture, files, mode);
    if (outcome != kDrawn) return outcome;
    plus->read = PlusPaletteOf(files, &plus->palette, &plus->error);
    if (plus->read) {
        ApplyPlusPalette(DrawnBitmap(*picture), plus->palette);
        picture->coloursFrom = kFromPlusPalette;
    }
    return kDrawn;
}

std::string DrawFailure(const DrawnPicture& picture, DrawOutcome outcome) {
    switch (outcome) {
        case kFileUnread:
            return FileReadFailure(FailedRead(picture).error);
        case kWindowRefused:
            return WindowRefusal(picture.window);
        case kRefused:
            return picture.refusal;
        case kNoMemory:
            return "out of memory for the picture";
        case kDrawn:
            break;
    }
    return "";
}

IndexedBitmap* DrawnBitmap(DrawnPicture& picture) {
    return picture.kind == kScreenPicture ? picture.state.bitmap : &picture.windowBitmap;
}

int32_t DrawnWidth(DrawnPicture& picture) {
    IndexedBitmap* bitmap = DrawnBitmap(picture);
    return bitmap != nullptr && bitmap->info != nullptr ? BitmapWidth(bitmap) : 0;
}

int32_t DrawnHeight(DrawnPicture& picture) {
    IndexedBitmap* bitmap = DrawnBitmap(picture);
    return bitmap != nullptr && bitmap->info != nullptr ? BitmapHeight(bitmap) : 0;
}

RgbPicture DrawnThumbnail(DrawnPicture& picture, int32_t side) {
    IndexedBitmap* bitmap = DrawnBitmap(picture);
    if (!HasSquarePixels(picture)) return MakeThumbnail(bitmap, side);
    // The thumbnail takes each line as two pixels tall: square pixels are so
    // each two pixels wide.
    int32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
    IndexedBitmap doubled{};
    RgbPicture thumbnail{0, 0, {}};
    if (CreateIndexedBitmap(&doubled, 2 * width, height, kPictureBitsPerPixel)) {
        std::memcpy(BitmapColours(&doubled), BitmapColours(bitmap), 16 * sizeof(RGBQUAD));
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* from = BitmapRow(bitmap, unsigned(y));
            uint8_t* to = BitmapRow(&doubled, unsigned(y));
            for (int32_t x = 0; x < width; ++x) to[2 * x] = to[2 * x + 1] = from[x];
        }
        thumbnail = MakeThumbnail(&doubled, side);
    }
    ReleaseIndexedBitmap(&doubled);
    return thumbnail;
}

const FileFacts& FailedRead(const DrawnPicture& picture) { return picture.state.screenFacts; }

void ReleaseDrawnPicture(DrawnPicture* picture) {
    ReleaseWindow(picture);
    ReleasePictureStateOf(&picture->state);
}
