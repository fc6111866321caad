// zlib at each level on the rows the render command's PNG writer gives zlib,
// for the builds that compress with zlib (the Windows command, cross-built,
// run under Wine or on Windows; this program needs no benchmark library, so
// that it builds there too): the picture-like screens of png_bench in every
// mode, native (each row a filter byte and 320 bytes of 4-bit pens) and as
// 256 thumbnails (a filter byte and the RGB row), each level's bytes and its
// time a picture, and both over level 6's. The levels go in turn within each
// of the passes, and each level's time is its fastest pass, so that every
// level meets the same load of the machine.
//   zlib_levels [PASSES]
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picture/palette_file.h"
#include "render/picture_scale.h"
#include "render/screen_render.h"
#include "tests/support/screen_samples.h"

namespace {

typedef std::vector<uint8_t> Rows;

// Eight scenes in each mode, in the built-in palette: each as its native
// rows, or its thumbnail's 256 wide.
std::vector<Rows> MakeRows(bool thumbnails) {
    std::vector<Rows> pictures;
    IndexedBitmap bitmap;
    CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel);
    for (int mode = 0; mode < 3; ++mode) {
        for (unsigned seed = 0; seed < 8; ++seed) {
            Bytes image = RealScreenImage(mode, seed);
            RenderScreen(&bitmap, image.data(), mode, BuiltInPaletteRecord());
            Rows rows;
            if (thumbnails) {
                RgbPicture thumbnail = MakeThumbnail(&bitmap, 256);
                size_t length = size_t(thumbnail.width) * 3;
                for (int32_t y = 0; y < thumbnail.height; ++y) {
                    rows.push_back(0);
                    const uint8_t* row = thumbnail.pixels.data() + size_t(y) * length;
                    rows.insert(rows.end(), row, row + length);
                }
            } else {
                for (int32_t y = 0; y < kPictureHeight; ++y) {
                    const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
                    rows.push_back(0);
                    for (int32_t x = 0; x < kPictureWidth; x += 2)
                        rows.push_back(uint8_t(row[x] << 4 | row[x + 1]));
                }
            }
            pictures.push_back(rows);
        }
    }
    ReleaseIndexedBitmap(&bitmap);
    return pictures;
}

// The bytes of every picture's stream at `level`, and the seconds it took.
size_t Compress(const std::vector<Rows>& pictures, int level, double* seconds) {
    std::vector<uint8_t> out;
    size_t total = 0;
    auto start = std::chrono::steady_clock::now();
    for (const Rows& rows : pictures) {
        uLongf length = compressBound(uLong(rows.size()));
        out.resize(length);
        if (compress2(out.data(), &length, rows.data(), uLong(rows.size()), level) != Z_OK) {
            std::fprintf(stderr, "zlib failed at level %d\n", level);
            std::exit(1);
        }
        total += length;
    }
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return total;
}

void Report(const char* kind, const std::vector<Rows>& pictures, int passes) {
    constexpr int kLevels = 9;
    double best[kLevels + 1];
    size_t bytes[kLevels + 1];
    std::fill(best, best + kLevels + 1, 1e9);
    for (int pass = 0; pass < passes; ++pass) {
        for (int level = 1; level <= kLevels; ++level) {
            double seconds;
            bytes[level] = Compress(pictures, level, &seconds);
            best[level] = std::min(best[level], seconds);
        }
    }
    double count = double(pictures.size());
    for (int level = 1; level <= kLevels; ++level)
        std::printf(
            "%s level %d: %.0f bytes, %.1f us a picture; x level 6: bytes %.3f, time %.3f\n", kind,
            level, double(bytes[level]) / count, best[level] / count * 1e6,
            double(bytes[level]) / double(bytes[6]), best[level] / best[6]);
}

}  // namespace

int main(int argc, char** argv) {
    int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::printf("zlib %s, %d passes\n", zlibVersion(), passes);
    Report("native", MakeRows(false), passes);
    Report("thumbnail256", MakeRows(true), passes);
    return 0;
}
