#include "tests/support/screen_samples.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A number from the position alone, for texture that does not change with the
// order of drawing.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// What the scene holds, placed by the seed; sizes in a 640 x 400 square-pixel
// frame.
struct Scene {
    explicit Scene(unsigned seed) : seed(seed) {
        std::mt19937 random(seed);
        auto between = [&](int low, int high) {
            return low + int(random() % unsigned(high - low + 1));
        };
        horizon = between(190, 250);
        phase = between(0, 628) / 100.0;
        sunX = between(60, 580);
        sunY = between(50, 120);
        sunRadius = between(24, 50);
        int left = between(0, 80);
        while (buildings.size() < 6 && left < 600) {
            Building b{left, between(40, 110), between(60, 170), between(9, 11)};
            buildings.push_back(b);
            left += b.width + between(10, 60);
        }
    }
    struct Building {
        int left, width, height, shade;
    };
    unsigned seed;
    int horizon;
    double phase;
    int sunX, sunY, sunRadius;
    std::vector<Building> buildings;

    // The shade (0 to 15) at (x, y) of the 640 x 400 frame.
    int Shade(int x, int y) const {
        static const int kBayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        if (y >= 368) return Text(x, y);
        for (const Building& b : buildings) {
            int top = horizon + 40 - b.height;
            if (x < b.left || x >= b.left + b.width || y < top || y >= horizon + 40) continue;
            int wx = (x - b.left) % 24, wy = (y - top) % 20;
            bool window = x - b.left >= 8 && wx >= 8 && wy >= 8 && wy < 16;
            if (!window) return x == b.left || y == top ? 0 : b.shade;
            return Hash(uint32_t(x - wx), uint32_t(y - wy), seed) % 4 == 0 ? 1 : 13;
        }
        double ground = horizon + 24 * std::sin(x / 120.0 + phase) + 10 * std::sin(x / 34.0);
        if (y >= ground) {
            // A field shaded from near to far, its two nearest shades mixed by
            // a random threshold, as a converted photograph is.
            double level = 5 + 3.0 * (y - ground) / (400 - ground) + std::sin(x / 50.0) / 2;
            int shade = int(level);
            return shade +
                   ((level - shade) * 100 > Hash(uint32_t(x / 4), uint32_t(y / 2), seed) % 100 ? 1
                                                                                               : 0);
        }
        int dx = x - sunX, dy = y - sunY, r = sunRadius;
        if (dx * dx + dy * dy <= r * r) return dx * dx + dy * dy >= (r - 4) * (r - 4) ? 15 : 14;
        // Four bands of sky, each blending into the next through the dither.
        double level = 1 + 3.0 * y / horizon;
        int band = int(level);
        int fraction = int((level - band) * 16);
        return band + (fraction > kBayer[y / 2 % 4][x / 4 % 4] ? 1 : 0);
    }

    // The line of text along the bottom: 8 x 8 glyphs on black.
    int Text(int x, int y) const {
        int column = x / 16, row = (y - 368) / 2;
        if (row >= 8 || column >= 38 || column < 1 || Hash(uint32_t(column), 0, seed) % 7 == 0)
            return 0;
        int bit = x % 16 / 2;
        uint32_t glyph = Hash(uint32_t(column), uint32_t(row), seed ^ 0x5A5A);
        return bit > 0 && bit < 7 && row < 7 && glyph >> bit & 1 ? 15 : 0;
    }
};

}  // namespace

// In mode 0 the left pixel's pen bits 0 to 3 are byte bits 7, 3, 5 and 1, the
// right one's 6, 2, 4 and 0; in mode 1 pixel i's bits 0 and 1 are byte bits
// 7 - i and 3 - i; in mode 2 pixel i is bit 7 - i.
uint8_t ScreenByte(int mode, const uint8_t* pens) {
    unsigned byte = 0;
    if (mode == 0) {
        const int bits[2][4] = {{7, 3, 5, 1}, {6, 2, 4, 0}};
        for (int pixel = 0; pixel < 2; ++pixel)
            for (int bit = 0; bit < 4; ++bit)
                if (pens[pixel] >> bit & 1) byte |= 1u << bits[pixel][bit];
    } else if (mode == 1) {
        for (int pixel = 0; pixel < 4; ++pixel)
            byte |= (pens[pixel] & 1u) << (7 - pixel) | (pens[pixel] >> 1 & 1u) << (3 - pixel);
    } else {
        for (int pixel = 0; pixel < 8; ++pixel) byte |= (pens[pixel] & 1u) << (7 - pixel);
    }
    return uint8_t(byte);
}

Bytes SampleScreenImage() {
    Bytes image(16384);
    std::mt19937 random(16384);
    for (size_t i = 0; i < image.size(); ++i) {
        size_t column = i % 80;
        image[i] = column < 40 ? uint8_t(column / 8 * 0x11) : uint8_t(random());
    }
    return image;
}

Bytes NoisyScreenImage() {
    Bytes image(16384);
    std::mt19937 random(1);
    for (uint8_t& byte : image) byte = uint8_t(random());
    return image;
}

Bytes RealScreenImage(int mode, unsigned seed) {
    Scene scene(seed);
    int pixelsPerByte = 2 << mode;
    int width = 80 * pixelsPerByte;
    const int kPens[3] = {16, 4, 2};
    int pens = kPens[mode];
    Bytes image(16384, 0);
    for (int y = 0; y < 200; ++y) {
        for (int column = 0; column < 80; ++column) {
            uint8_t line[8];
            for (int i = 0; i < pixelsPerByte; ++i) {
                int x = column * pixelsPerByte + i;
                line[i] = uint8_t(scene.Shade(x * 640 / width, 2 * y) * pens / 16);
            }
            image[size_t(y % 8 * 2048 + y / 8 * 80 + column)] = ScreenByte(mode, line);
        }
    }
    return image;
}

Bytes EncodeScreenBlocks(const Bytes& image, size_t blockLength) {
    Bytes out;
    for (size_t start = 0; start < image.size(); start += blockLength) {
        size_t end = std::min(image.size(), start + blockLength);
        size_t length = end - start;
        out.insert(out.end(), {'M', 'J', 'H', uint8_t(length & 0xFF), uint8_t(length >> 8)});
        for (size_t i = start; i < end;) {
            uint8_t value = image[i];
            size_t run = 1;
            while (i + run < end && run < 256 && image[i + run] == value) ++run;
            if (run >= 3 || value == 0x01) {
                // A run of 256 is written with a count of 0.
                out.insert(out.end(), {0x01, uint8_t(run & 0xFF), value});
                i += run;
            } else {
                out.push_back(value);
                ++i;
            }
        }
    }
    return out;
}
