// Arbitrary bytes as a window file and as a Plus palette file. A window that
// fits must hold as many bytes as its trailer says, and draw into a bitmap of
// its size, in the mode the input's last byte gives, only pens of that mode;
// one that does not must be refused with a reason. The mode guessed from its
// rows is 0, 1 or 2, and the same when guessed again. A Plus palette is read
// exactly when its own bytes (after a header, as many as
// it gives) are 32 or more, and every level is 17 times four
// bits.
#include <cstdint>
#include <cstdlib>

#include "picture/mode_guess.h"
#include "picture/plus_palette.h"
#include "picture/window_file.h"
#include "render/window_render.h"

namespace {

void CheckWindow(const uint8_t* data, int32_t size, int mode) {
    WindowFile window;
    if (!LoadWindow(data, size, &window)) {
        if (window.fits || !window.body.empty() || WindowRefusal(window).empty()) std::abort();
        return;
    }
    if (window.width < 1 || window.height < 1 || window.heldSize > kLargestWindowBody ||
        int64_t(window.body.size()) != WindowBodySize(window.width, window.height) ||
        window.heldSize != int64_t(window.body.size()))
        std::abort();
    int guess = GuessWindowMode(window.body.data(), WindowRowBytes(window.width), window.height);
    if (guess < 0 || guess > 2 ||
        GuessWindowMode(window.body.data(), WindowRowBytes(window.width), window.height) != guess)
        std::abort();
    IndexedBitmap bitmap;
    if (CreateIndexedBitmap(&bitmap, window.width, window.height, kPictureBitsPerPixel)) {
        if (!RenderWindow(&bitmap, window, mode, BuiltInPaletteRecord())) std::abort();
        unsigned pens = mode == 0 ? 16 : mode == 1 ? 4 : 2;
        for (int32_t y = 0; y < window.height; ++y) {
            const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
            for (int32_t x = 0; x < window.width; ++x)
                if (row[x] >= pens) std::abort();
        }
    }
    ReleaseIndexedBitmap(&bitmap);
}

void CheckPlusPalette(const uint8_t* data, int32_t size) {
    PlusPalette palette;
    bool read = LoadPlusPalette(data, size, &palette);
    if (read != (DeclaredBody(data, size).size >= kPlusPaletteSize)) std::abort();
    if (!read) return;
    for (const PlusColour& colour : palette.pens)
        if (colour.red % 17 != 0 || colour.green % 17 != 0 || colour.blue % 17 != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > size_t(INT32_MAX)) return 0;
    int32_t file = int32_t(size - 1);
    CheckWindow(data, file, data[size - 1] % 3);
    CheckPlusPalette(data, file);
    return 0;
}
