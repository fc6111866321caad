#include "tests/support/drawn_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "tests/support/screen_samples.h"

PixelCanvas::PixelCanvas(int mode)
    : mode_(mode), width_(160 << mode), pens_(1 << (4 >> mode)), pixels_(size_t(width_) * 200, 0) {}

void PixelCanvas::Set(int x, int y, int pen) {
    if (x < 0 || y < 0 || x >= width_ || y >= height()) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = uint8_t(pen % pens_);
}

void PixelCanvas::Fill(int pen) { Rectangle(0, 0, width_, height(), pen); }

void PixelCanvas::Rectangle(int x, int y, int width, int height, int pen) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) Set(column, row, pen);
}

void PixelCanvas::Frame(int x, int y, int width, int height, int pen) {
    Line(x, y, x + width - 1, y, pen);
    Line(x, y + height - 1, x + width - 1, y + height - 1, pen);
    Line(x, y, x, y + height - 1, pen);
    Line(x + width - 1, y, x + width - 1, y + height - 1, pen);
}

// A line is as tall as a mode-1 pixel is twice wide, so a round shape is
// `radius` lines high and twice as many mode-1 pixels wide, in the mode's own
// pixels across.
void PixelCanvas::Disc(int centreX, int centreY, int radius, int pen) {
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -width_; x <= width_; ++x) {
            double across = x * 320.0 / width_;
            if (across * across + 4.0 * y * y <= 4.0 * radius * radius)
                Set(centreX + x, centreY + y, pen);
        }
    }
}

void PixelCanvas::Circle(int centreX, int centreY, int radius, int pen) {
    int previousX = 0, previousY = 0;
    for (int step = 0; step <= 256; ++step) {
        double angle = step * 6.283185307179586 / 256;
        int x = centreX + int(std::lround(2.0 * radius * std::cos(angle) * width_ / 640));
        int y = centreY + int(std::lround(radius * std::sin(angle)));
        if (step > 0) Line(previousX, previousY, x, y, pen);
        previousX = x;
        previousY = y;
    }
}

void PixelCanvas::Line(int x0, int y0, int x1, int y1, int pen) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
        Set(x0, y0, pen);
        if (x0 == x1 && y0 == y1) return;
        int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += stepX;
        if (twice <= dx) error += dx, y0 += stepY;
    }
}

void PixelCanvas::Dither(int x, int y, int width, int height, int low, int high, int level) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            Set(column, row, level > kBayer[row % 4][column % 4] ? high : low);
}

// The strokes of the 5 x 7 frame, from (x0, y0) to (x1, y1): three across,
// four down the sides, one down the middle and two diagonals. A character is
// the few strokes its code picks.
void PixelCanvas::Text(int column, int row, const std::string& text, int pen, int stroke) {
    static const int kStrokes[10][4] = {{1, 0, 5, 0}, {1, 3, 5, 3}, {1, 6, 5, 6}, {1, 0, 1, 3},
                                        {1, 3, 1, 6}, {5, 0, 5, 3}, {5, 3, 5, 6}, {3, 0, 3, 6},
                                        {1, 0, 5, 6}, {5, 0, 1, 6}};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        unsigned code = unsigned(uint8_t(text[i])) * 0x9E3779B1u;
        int left = (column + int(i)) * 8, top = row * 8;
        int drawn = 0;
        for (int s = 0; s < 10; ++s) {
            if (((code >> (s * 3 + 1)) & 3) != 0 && !(drawn >= 3 && s >= 8)) continue;
            ++drawn;
            const int* k = kStrokes[s];
            for (int w = 0; w < stroke; ++w)
                Line(left + k[0] + w, top + k[1], left + k[2] + w, top + k[3], pen);
        }
        if (drawn == 0) Line(left + 1, top + 3, left + 5, top + 3, pen);
    }
}

Bytes PixelCanvas::Screen() const {
    int perByte = 2 << mode_;
    Bytes image(16384, 0x00);
    for (int y = 0; y < height(); ++y) {
        for (int column = 0; column < 80; ++column) {
            const uint8_t* pens = &pixels_[size_t(y) * size_t(width_) + size_t(column * perByte)];
            image[size_t(y % 8 * 2048 + y / 8 * 80 + column)] = ScreenByte(mode_, pens);
        }
    }
    return image;
}

namespace {

// Widths and places in mode-1 pixels, 320 across, scaled to the mode's and
// moved by a part of a mode-1 pixel, so that edges fall at every pixel.
int Across(const PixelCanvas& canvas, int x) {
    return x * canvas.width() / 320 +
           int((unsigned(x) * 2654435761u >> 16) % unsigned(canvas.width() / 160));
}

// Filled shapes of many sizes overlapping on a background, in the mode's pens
// from `first` on.
PixelCanvas Shapes(int mode, int background, int first) {
    PixelCanvas c(mode);
    c.Fill(background);
    std::mt19937 random(unsigned(7 + mode));
    for (int i = 0; i < 24; ++i) {
        int pen = first + i % (c.pens() - first);
        int x = int(random() % 300), y = int(random() % 190), size = 8 + int(random() % 50);
        if (i % 2 == 0) {
            c.Rectangle(Across(c, x), y, Across(c, size), size / 2 + 4, pen);
        } else {
            c.Disc(Across(c, x), y, size / 3 + 3, pen);
        }
    }
    return c;
}

// Outlines: nested frames, circles and a fan of lines, one pen a shape.
PixelCanvas Outlines(int mode, int background) {
    PixelCanvas c(mode);
    c.Fill(background);
    int pens = c.pens();
    for (int i = 0; i < 6; ++i)
        c.Frame(Across(c, 10 + 8 * i), 10 + 6 * i, Across(c, 120 - 16 * i), 90 - 12 * i,
                (background + 1 + i) % pens);
    for (int i = 0; i < 5; ++i)
        c.Circle(Across(c, 230), 60, 10 + 9 * i, (background + 2 + i) % pens);
    for (int i = 0; i < 12; ++i)
        c.Line(Across(c, 160), 199, Across(c, 27 * i), 120, (background + 1 + i % 3) % pens);
    return c;
}

// Dithered shading: bands that blend pen into pen, and a shaded disc.
PixelCanvas Dithered(int mode) {
    PixelCanvas c(mode);
    int pens = c.pens();
    for (int band = 0; band < 10; ++band) {
        int low = band * (pens - 1) / 10, high = std::min(pens - 1, low + 1);
        for (int step = 0; step < 4; ++step)
            c.Dither(0, band * 20 + step * 5, c.width(), 5, low, high, 2 + step * 4);
    }
    for (int ring = 0; ring < 8; ++ring)
        c.Disc(Across(c, 200) + ring, 100 - ring, 60 - 6 * ring, (ring + 1) % pens);
    c.Dither(Across(c, 20), 30, Across(c, 100), 60, 0, pens - 1, 8);
    return c;
}

// Text across the screen in 8 x 8 cells, 20, 40 or 80 a line by the mode:
// lines of words in turns of pens, every sixth line left blank.
PixelCanvas Text(int mode, int stroke) {
    static const char* const kWords[] = {"THE",  "QUICK", "BROWN", "FOX",  "JUMPS", "OVER",
                                         "LAZY", "DOG",   "PRESS", "PLAY", "THEN",  "ANY",
                                         "KEY",  "READY", "LOAD",  "RUN",  "SCORE", "HIGH"};
    PixelCanvas c(mode);
    int columns = c.width() / 8;
    std::mt19937 random(unsigned(11 + mode));
    for (int row = 0; row < 25; ++row) {
        if (row % 6 == 5) continue;
        std::string line;
        while (int(line.size()) < columns - 6) {
            line += kWords[random() % 18];
            line += ' ';
        }
        c.Text(0, row, line, 1 + row % (c.pens() - 1), stroke);
    }
    return c;
}

// A picture of a few pens: large shapes with edges at every pixel offset.
PixelCanvas FewPens(int mode, const std::vector<int>& pens) {
    PixelCanvas c(mode);
    c.Fill(pens[0]);
    for (int i = 0; i < 14; ++i) {
        int pen = pens[1 + size_t(i) % (pens.size() - 1)];
        c.Disc(17 + 23 * i % c.width(), 20 + 37 * i % 170, 12 + 5 * (i % 4), pen);
        c.Rectangle(3 + 29 * i % c.width(), 7 + 41 * i % 180, 5 + 7 * (i % 5), 9 + i % 7, pen);
    }
    return c;
}

// Large flat areas: a sky, a ground, a few big shapes, in a mode-1 picture's
// four pens, with few edges.
PixelCanvas FlatAreas() {
    PixelCanvas c(1);
    c.Rectangle(0, 0, 320, 120, 1);
    c.Rectangle(0, 120, 320, 80, 2);
    c.Disc(240, 45, 22, 3);
    c.Rectangle(37, 70, 91, 71, 3);
    c.Rectangle(57, 90, 23, 31, 0);
    c.Rectangle(150, 100, 61, 41, 0);
    return c;
}

// Nearly empty: a small sprite, or a line of text, on pen 0.
PixelCanvas NearlyEmpty(int mode) {
    PixelCanvas c(mode);
    if (mode == 2) {
        c.Text(30, 12, "PRESS ANY KEY", 1, 2);
        return c;
    }
    if (mode == 1) {
        c.Text(12, 12, "READY PLAYER ONE", 3);
        c.Disc(160, 60, 6, 2);
        return c;
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x)
            if ((x - 6) * (x - 6) + (y - 8) * (y - 8) / 2 < 30)
                c.Set(70 + x, 90 + y, 1 + (x + y) / 3);
    return c;
}

}  // namespace

std::vector<DrawnScreen> DrawnScreens() {
    std::vector<DrawnScreen> screens;
    auto add = [&](const std::string& name, const PixelCanvas& canvas) {
        screens.push_back({name, canvas.mode(), canvas.Screen()});
    };
    for (int mode = 0; mode < 3; ++mode) {
        std::string prefix = "mode " + std::to_string(mode) + " ";
        add(prefix + "shapes", Shapes(mode, 0, 1));
        add(prefix + "outlines", Outlines(mode, mode == 0 ? 4 : 0));
        add(prefix + "dithered", Dithered(mode));
        add(prefix + "text", Text(mode, 1));
        add(prefix + "nearly empty", NearlyEmpty(mode));
    }
    // The scene's textures and dithers are two mode-1 pixels wide, so it is
    // an honest picture of mode 0 only.
    screens.push_back({"mode 0 scene", 0, RealScreenImage(0, 3)});
    add("mode 0 pens 0 and 1", FewPens(0, {0, 1}));
    add("mode 0 pens 0 to 3", FewPens(0, {0, 1, 2, 3}));
    add("mode 0 pens 0, 6, 9 and 12", FewPens(0, {0, 6, 9, 12}));
    add("mode 0 pens 0, 5, 10 and 15", FewPens(0, {0, 5, 10, 15}));
    add("mode 1 flat areas", FlatAreas());
    add("mode 1 shapes on pen 2", Shapes(1, 2, 0));
    add("mode 1 pens 0 and 3", FewPens(1, {0, 3}));
    add("mode 2 text, strokes two pixels wide", Text(2, 2));
    screens.push_back({"all zeros", 1, Bytes(16384, 0x00)});
    for (int byte : {0xFF, 0x0F, 0xC0, 0x5A})
        screens.push_back({"all bytes " + std::to_string(byte), 1, Bytes(16384, uint8_t(byte))});
    return screens;
}
