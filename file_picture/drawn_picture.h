// A picture drawn as the render command writes it and the thumbnails show it,
// from the files it was read from (PictureFiles): a screen file through the
// viewer's own open (its palette file, or the built-in palette, choosing the
// mode), a window file into a bitmap of its own W x H with the palette and
// mode that the same open finds for it. Asked to, a picture that says nothing
// of its mode is drawn in the mode its bytes show (mode_guess), in the
// built-in palette's pens. A Plus palette then gives the pens' colours
// (ApplyPlusPalette).
//
// Guarantee: a window is drawn only when it fits; every picture comes from
// the bytes of its files alone, whatever they are.
#ifndef QPV_FILE_PICTURE_DRAWN_PICTURE_H
#define QPV_FILE_PICTURE_DRAWN_PICTURE_H

#include <vector>

#include "file_picture/picture_files.h"
#include "picture/window_file.h"
#include "viewer/picture_state.h"

// Where a picture's mode came from, as --info tells: its palette file, the
// built-in palette, or a guess from its bytes when nothing else says it.
enum PictureFact { kFromBuiltIn, kFromPalette, kFromGuess };

// The `mode` of DrawPictureFrom that takes the mode from where the picture
// says it, else from its bytes.
constexpr int kGuessedMode = -2;

struct DrawnPicture {
    PictureKind kind;            // of the last draw
    PictureState state;          // a screen: the viewer's open of its bytes and palette
    WindowFile window;           // a window file's window
    IndexedBitmap windowBitmap;  // a window's picture
    std::vector<uint8_t> windowPaletteBytes;  // a window's palette file's bytes
    PaletteRecord palette;                    // the record in use: built-in, or of the palette file
    int32_t mode;                             // the screen mode it was drawn in
    PictureFact modeFrom;                     // where the mode came from
};

// What became of a draw.
enum DrawOutcome {
    kDrawn,          // DrawnBitmap is the picture
    kFileUnread,     // the file's bytes could not be taken: FailedRead says why
    kWindowRefused,  // a window that does not fit: WindowRefusal(window) says why
    kNoMemory,       // no room for the picture
};

// Draws the picture of `files` into `picture`, which starts as DrawnPicture{}
// or as a previous draw left it. `mode`, 0 to 2, is the View > Mode command
// (it changes the mode only while the built-in palette is in use); -1 is
// none; kGuessedMode takes the mode from the palette file, else from the
// picture's bytes (a screen's image, a window's rows). The Plus palette is not
// applied.
DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureFiles& files, int mode);

// The picture of a draw that gave kDrawn.
IndexedBitmap* DrawnBitmap(DrawnPicture& picture);

// The facts of the read that failed, for a draw that gave kFileUnread.
const FileFacts& FailedRead(const DrawnPicture& picture);

// Frees all that `picture` holds.
void ReleaseDrawnPicture(DrawnPicture* picture);

#endif
