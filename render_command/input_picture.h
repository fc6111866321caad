// The picture of one input of the render command: a screen file or a window
// file (extension WIN, in any case: named so, or so on its disk image), drawn
// from its files (PictureFiles) with the palette file beside it and, when
// NAME.KIT lies beside it too (on a disk image: of the same user), the pens'
// colours from that Plus palette.
#ifndef QPV_RENDER_COMMAND_INPUT_PICTURE_H
#define QPV_RENDER_COMMAND_INPUT_PICTURE_H

#include <string>

#include "file_picture/drawn_picture.h"
#include "render_command/info_json.h"
#include "render_command/gather_inputs.h"

// Whether the input is a window file.
PictureKind InputKind(const RenderInput& input);

// An input drawn: the files it was read from, what became of its Plus
// palette (shown as its `files.plusPalette` is) and the picture.
struct InputPicture {
    PictureFiles files;
    PlusPaletteUse plus;
    DrawnPicture drawn;
};

// Draws `input` into `picture` (InputPicture{} at first, or as a previous
// draw left it), with screen mode `mode` as View > Mode gives it (-1: none;
// kGuessedMode: the mode the picture says, else the one its bytes show).
// Returns 1, or 0 with why there is no picture.
int DrawInput(const RenderInput& input, int mode, InputPicture* picture, std::string* error);

// What --info says of `input`, drawn into `picture` as DrawInput draws it
// with `mode`. Returns 1, or 0 with why there is no picture.
int DescribePicture(const RenderInput& input, int mode, InputPicture* picture, PictureInfo* info,
                    std::string* error);

// Frees what `picture` holds.
void ReleaseInputPicture(InputPicture* picture);

#endif
