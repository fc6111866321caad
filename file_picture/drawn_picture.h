// A picture drawn as the render command writes it and the thumbnails show it,
// from the files it was read from (PictureFiles): a screen file through the
// viewer's own open (its palette file, or the built-in palette, choosing the
// mode; without a palette file, a screen that carries its own display routine
// in its own mode and colours), a window file into a bitmap of its own W x H
// with the palette and mode that the same open finds for it. A Plus palette
// then gives the pens' colours (ApplyPlusPalette). An overscan picture is
// drawn at its own size in its own mode and colours, a pair only with its
// second half; a sprite bank 8 sprites a row, in the built-in palette's
// colours until its sprite palette gives them; asked to, a
// screen or window that says nothing of its mode is drawn in the mode its
// bytes show (mode_guess), in the built-in palette's pens.
//
// Guarantee: a window is drawn only when it fits; every picture comes from
// the bytes of its files alone, whatever they are.
#ifndef QPV_FILE_PICTURE_DRAWN_PICTURE_H
#define QPV_FILE_PICTURE_DRAWN_PICTURE_H

#include <vector>

#include <string>

#include "file_picture/picture_files.h"
#include "picture/firmware_inks.h"
#include "picture/overscan_file.h"
#include "picture/plus_palette.h"
#include "picture/sprite_bank.h"
#include "picture/window_file.h"
#include "render/picture_scale.h"
#include "viewer/picture_state.h"

// Where a picture's mode and colours came from, as --info tells: its palette
// file, its Plus palette file (colours only), its own bytes, a guess from its
// bytes (the mode only, when nothing else says it), the built-in palette, or
// nowhere (a sprite bank has no screen mode).
enum PictureFact {
    kFromBuiltIn,
    kFromPalette,
    kFromPlusPalette,
    kFromFile,
    kFromGuess,
    kFromNowhere
};

// The `mode` of DrawPictureFrom that takes the mode from where the picture
// says it, else from its bytes.
constexpr int kGuessedMode = -2;

struct DrawnPicture {
    PictureKind kind;            // of the last draw
    PictureState state;          // a screen: the viewer's open of its bytes and palette
    WindowFile window;           // a window file's window
    OverscanPicture overscan;    // an overscan picture's layout, colours and memory
    SpriteBank sprites;          // a sprite bank's sprites
    IndexedBitmap windowBitmap;  // the picture of all but a screen, at its own size
    std::vector<uint8_t> windowPaletteBytes;  // a window's palette file's bytes
    OwnPalette ownPalette;                    // a screen's own mode and colours, from its routine
    PaletteRecord palette;    // the record in use: built-in, of the palette file, or own
    int32_t mode;             // the screen mode it was drawn in
    PictureFact modeFrom;     // where the mode came from
    PictureFact coloursFrom;  // where the colours came from, before a Plus palette
    std::string refusal;      // why an overscan picture or a sprite bank was refused
};

// What became of a draw.
enum DrawOutcome {
    kDrawn,          // DrawnBitmap is the picture
    kFileUnread,     // the file's bytes could not be taken: FailedRead says why
    kWindowRefused,  // a window that does not fit: WindowRefusal(window) says why
    kRefused,        // an overscan picture or sprite bank not drawn: `refusal` says why
    kNoMemory,       // no room for the picture
};

// Draws the picture of `files` into `picture`, which starts as DrawnPicture{}
// or as a previous draw left it. `mode`, 0 to 2, is the View > Mode command
// (it changes the mode only while the built-in palette is in use: a palette
// file's mode, and a file's own, stay); -1 is none; kGuessedMode takes the
// mode from the palette file or the file's own, else from the picture's bytes
// (a screen's image, a window's rows). The Plus palette is not
// applied.
DrawOutcome DrawPictureFrom(DrawnPicture* picture, const PictureFiles& files, int mode);

// The Plus palette of a draw (PlusPaletteOf): whether its colours were read,
// and why one that is there was not ("" when there is none).
struct PlusPaletteUse {
    bool read = false;
    PlusPalette palette{};
    std::string error;
};

// Draws the picture of `files` as DrawPictureFrom does and, when that gives
// kDrawn, in the colours of its Plus palette when one is read (`coloursFrom`
// then kFromPlusPalette): the picture as the render command writes it and
// every thumbnail shows it. `plus` tells what became of the Plus palette.
DrawOutcome DrawInPlusPalette(DrawnPicture* picture, const PictureFiles& files, int mode,
                              PlusPaletteUse* plus);

// Why a draw that gave `outcome`, which is not kDrawn, made no picture, in the
// render command's words.
std::string DrawFailure(const DrawnPicture& picture, DrawOutcome outcome);

// The picture of a draw that gave kDrawn.
IndexedBitmap* DrawnBitmap(DrawnPicture& picture);

// The picture's width and height in pixels, as its bitmap is; 0 and 0 before
// a draw that gave kDrawn.
int32_t DrawnWidth(DrawnPicture& picture);
int32_t DrawnHeight(DrawnPicture& picture);

// Whether the picture's pixels are square (a sprite bank's), rather than twice
// as tall as wide (a screen line's).
inline bool HasSquarePixels(const DrawnPicture& picture) { return picture.kind == kSpritePicture; }

// The thumbnail whose longer side is `side` of a draw that gave kDrawn, in the
// picture's shape: W : 2H for a screen's lines, W : H for square pixels.
RgbPicture DrawnThumbnail(DrawnPicture& picture, int32_t side);

// The facts of the read that failed, for a draw that gave kFileUnread.
const FileFacts& FailedRead(const DrawnPicture& picture);

// Frees all that `picture` holds.
void ReleaseDrawnPicture(DrawnPicture* picture);

#endif
