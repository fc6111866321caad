// A picture drawn as the render command writes it and the thumbnails show it:
// a screen file through the viewer's own open (the palette file beside it, or
// the built-in palette, choosing the mode), a window file into a bitmap of its
// own W x H with the palette and mode that the same open finds for it. A Plus
// palette beside either then gives the pens' colours (ApplyPlusPalette).
//
// Guarantee: a window is drawn only when it fits; every picture comes from
// the bytes of its file alone, whatever they are.
#ifndef QPV_RENDER_DRAWN_PICTURE_H
#define QPV_RENDER_DRAWN_PICTURE_H

#include "picture/window_file.h"
#include "viewer/picture_state.h"

enum PictureKind { kScreenPicture, kWindowPicture };

struct DrawnPicture {
    PictureKind kind;            // of the last draw
    PictureState state;          // the viewer's open: the file's bytes, palette and mode
    WindowFile window;           // a window file's window
    FileFacts windowFacts;       // what the read of a window file from its path found
    IndexedBitmap windowBitmap;  // a window's picture
};

// What became of a draw.
enum DrawOutcome {
    kDrawn,          // DrawnBitmap is the picture
    kFileUnread,     // the file could not be read: FailedRead says why
    kWindowRefused,  // a window that does not fit: WindowRefusal(window) says why
    kNoMemory,       // no room for the picture
};

// Draws the picture of the file `source` names into `picture`, which starts
// as DrawnPicture{} or as a previous draw left it. `mode`, 0 to 2, is the
// View > Mode command (it changes the mode only while the built-in palette is
// in use); -1 is none.
DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureSource& source, PictureKind kind,
                            int mode);

// The picture of a draw that gave kDrawn.
IndexedBitmap* DrawnBitmap(DrawnPicture& picture);

// The facts of the read that failed, for a draw that gave kFileUnread.
const FileFacts& FailedRead(const DrawnPicture& picture);

// Frees all that `picture` holds.
void ReleaseDrawnPicture(DrawnPicture* picture);

#endif
