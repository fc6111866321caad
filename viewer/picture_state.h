// The viewer's one record of what is loaded, and the operations that the
// window's commands call on it.
#ifndef QPV_VIEWER_PICTURE_STATE_H
#define QPV_VIEWER_PICTURE_STATE_H

#include <cstdint>

#include "picture/palette_file.h"
#include "render/indexed_bitmap.h"

struct PictureState {
    uint8_t* screenFileData;  // the whole screen file as read
    int32_t screenFileSize;
    uint8_t* paletteFileData;  // the whole palette file as read
    int32_t paletteFileSize;
    uint8_t* screenImage;          // the 16,384-byte video memory
    PaletteRecord currentPalette;  // built-in, or inside paletteFileData
    int32_t mode;                  // screen mode 0, 1 or 2
    IndexedBitmap* bitmap;         // what the window paints, or none
};

// The one picture of the run; it owns every buffer it names.
extern PictureState gPictureState;

// Empties the state; called once at start.
void ResetPictureState();

// Frees the file bytes and the screen image.
void ReleasePictureData();

// Reads a screen file, its image and its palette. Returns 1 on success.
int LoadPicture(const char* path);

// Takes the bytes of a screen file and of its palette file as LoadPicture
// takes the files it reads: each a buffer from std::malloc that the state now
// owns, or size 0 with no buffer (no palette file). Returns 1 on success.
int LoadPictureBytes(FileBytes screen, FileBytes palette);

// File > Open: loads `path` and renders it into a fresh bitmap. A failed load
// keeps the previous bitmap on screen.
void OpenPicture(const char* path);

// OpenPicture for files already in memory, taken as LoadPictureBytes takes
// them (a file on a disk image, for one).
void OpenPictureBytes(FileBytes screen, FileBytes palette);

// View > Mode: takes `mode` while the built-in palette is in use, and renders
// again.
void SetViewMode(int mode);

// Frees the bitmap and all loaded data; called once at exit.
void ReleasePictureState();

#endif
