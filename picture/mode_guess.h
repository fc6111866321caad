// The screen mode that a picture's bytes show, for a picture that does not say
// its own. In mode 0 a byte holds two pixels of four bits, in mode 1 four of
// two bits, in mode 2 eight of one bit, each mode's bits interleaved in its
// own way; flat areas, edges, dithering and text leave a different pattern in
// the bytes for each mode. Seen in the wrong mode, the pixels of a byte mix the
// bits of neighbouring pixels, and the transitions from pixel to pixel inside
// a byte stop being alike at every place in it; pictures of one pen on a
// background keep few pens in a byte only in their own mode.
//
// Guarantee: a pure function of the bytes given, 0, 1 or 2; a picture with
// too little to show a mode (all zeros, all one byte, almost empty) is mode 1,
// as the viewer shows it. Reads only the bytes of the picture's rows, spread
// over the picture, and stops once it has counted enough of them (960 bytes,
// in words of eight that are not all 0x00 or 0xFF), so that a guess costs a
// small part of a render.
#ifndef QPV_PICTURE_MODE_GUESS_H
#define QPV_PICTURE_MODE_GUESS_H

#include <cstdint>

// The mode of the 16,384-byte screen image, from its 200 lines of 80 bytes.
int GuessScreenMode(const uint8_t* image);

// The mode of a window's `height` raw rows of `rowBytes` bytes each, one after
// the other from `rows`.
int GuessWindowMode(const uint8_t* rows, int32_t rowBytes, int32_t height);

#endif
