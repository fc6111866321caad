// The viewer's one record of what is loaded, and the operations that the
// window's commands call on it.
#ifndef QPV_VIEWER_PICTURE_STATE_H
#define QPV_VIEWER_PICTURE_STATE_H

#include <cstdint>

#include "picture/palette_file.h"
#include "render/indexed_bitmap.h"

struct PictureState {
    uint8_t* screenFileData;  // the screen file's bytes that can change its image
    int32_t screenFileSize;
    uint8_t* paletteFileData;  // the palette file's bytes that can change it
    int32_t paletteFileSize;
    uint8_t* screenImage;          // the 16,384-byte video memory
    PaletteRecord currentPalette;  // built-in, or inside paletteFileData
    int32_t mode;                  // screen mode 0, 1 or 2
    IndexedBitmap* bitmap;         // what the window paints, or none
    FileFacts screenFacts;         // what the last load found of its screen file
    FileFacts paletteFacts;        // and of the palette file (ENOENT: none)
};

// The one picture of the run; it owns every buffer it names.
extern PictureState gPictureState;

// Empties the state; called once at start.
void ResetPictureState();

// Frees the file bytes and the screen image.
void ReleasePictureData();

// Reads a screen file, its image and its palette. Returns 1 on success.
int LoadPicture(const char* path);

// File > Open: loads `path` and renders it into a fresh bitmap. A failed load
// keeps the previous bitmap on screen.
void OpenPicture(const char* path);

// View > Mode: takes `mode` while the built-in palette is in use, and renders
// again.
void SetViewMode(int mode);

// Frees the bitmap and all loaded data; called once at exit.
void ReleasePictureState();

#endif
