// Pictures drawn pixel by pixel in one screen mode (shapes, outlines, dithered
// areas, text) and laid out in the video memory as that mode shows them, so
// that each is an honest picture of its mode. The screens whose mode is known,
// for the tests of the mode guess and its benchmark.
#ifndef QPV_TESTS_SUPPORT_DRAWN_SCREENS_H
#define QPV_TESTS_SUPPORT_DRAWN_SCREENS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

// A picture of 200 lines in the pixels of `mode`: 160 of 16 pens a line in
// mode 0, 320 of 4 pens in mode 1, 640 of 2 pens in mode 2. Drawing outside it
// is clipped; pens are taken modulo the mode's pens.
class PixelCanvas {
public:
    explicit PixelCanvas(int mode);

    int mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return 200; }
    int pens() const { return pens_; }

    void Set(int x, int y, int pen);
    void Fill(int pen);
    void Rectangle(int x, int y, int width, int height, int pen);
    void Frame(int x, int y, int width, int height, int pen);
    void Disc(int centreX, int centreY, int radius, int pen);
    void Circle(int centreX, int centreY, int radius, int pen);
    void Line(int x0, int y0, int x1, int y1, int pen);
    // The rectangle in pens `low` and `high`, `level` sixteenths of it `high`
    // through a 4 x 4 ordered dither.
    void Dither(int x, int y, int width, int height, int low, int high, int level);
    // `text` in 8 x 8 cells from cell (column, row), each character a few
    // strokes of a 5 x 7 frame; `stroke` pixels wide across.
    void Text(int column, int row, const std::string& text, int pen, int stroke = 1);

    // The 16,384 bytes of video memory that show the picture.
    Bytes Screen() const;

private:
    int mode_;
    int width_;
    int pens_;
    std::vector<uint8_t> pixels_;
};

// A screen whose mode is known.
struct DrawnScreen {
    std::string name;
    int mode;
    Bytes image;
};

// A small, varied set: in each mode a scene, shapes, outlines, dithered areas
// and text; mode-0 pictures of few pens, mode-1 pictures of large flat areas,
// 80-column text in mode 2, nearly empty screens; and screens of one byte,
// which are mode 1 as the viewer shows a screen that says nothing.
std::vector<DrawnScreen> DrawnScreens();

#endif
