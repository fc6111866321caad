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

// Where a picture's files come from: the path of a screen file, whose palette
// file lies beside it (at `palettePath` when the caller found it already, as
// FindPaletteFile finds it), or both files' bytes already in memory (a picture
// kept inside another file). With `path` null, `paletteBytes` null means no
// palette file.
struct PictureSource {
    const char* path;
    const uint8_t* screenBytes;
    int64_t screenSize;
    const uint8_t* paletteBytes;
    int64_t paletteSize;
    const char* palettePath = nullptr;
};

PictureSource PathSource(const char* path);

// The operations below work on the one picture of the run; those named ...Of
// and ...From on a state of the caller's, as a tool that opens many pictures
// at once does. A state starts as PictureState{}.

// Empties the state without freeing anything; called once at start.
void ResetPictureState();

// Reads a screen file, its image and its palette, rendering nothing; 1 on success.
int LoadPicture(const char* path);

// File > Open: LoadPicture, then renders into a fresh bitmap. A failed load
// keeps the previous bitmap on screen.
void OpenPicture(const char* path);
void OpenPictureFrom(PictureState* s, const PictureSource& source);

// View > Mode: takes `mode` while the built-in palette is in use, and renders
// again.
void SetViewMode(int mode);
void SetViewModeOf(PictureState* s, int mode);

// Frees the bitmap as well as all loaded data; called once at exit.
void ReleasePictureState();
void ReleasePictureStateOf(PictureState* s);

#endif
