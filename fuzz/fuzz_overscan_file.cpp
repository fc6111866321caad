// Arbitrary bytes as an overscan file and as a screen image with its own
// routine; the input's last byte chooses the layout (a pair of its two halves,
// the BASIC program, the self-displaying file, the screen). Every overscan
// picture loaded must have a layout within the CRTC's registers and a 64 KB
// memory, and draw into a bitmap of its size in its own mode with only that
// mode's pens; a self-displaying file is refused exactly when its registers
// show nothing. A screen's routine is found exactly where its code is, and
// gives a mode of 0 to 2.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture/overscan_file.h"
#include "picture/screen_routine.h"
#include "render/overscan_render.h"

namespace {

void CheckDrawn(const OverscanPicture& picture) {
    const CrtcLayout& layout = picture.layout;
    if (layout.wordsPerLine < 1 || layout.wordsPerLine > 255 || layout.rows < 1 ||
        layout.rows > 127 || picture.memory.size() != size_t(kCrtcMemorySize))
        std::abort();
    int mode = OverscanMode(picture);
    if (mode < 0 || mode > 2) std::abort();
    IndexedBitmap bitmap;
    if (CreateOverscanBitmap(&bitmap, picture)) {
        if (!RenderOverscanAsSaved(&bitmap, picture)) std::abort();
        unsigned pens = mode == 0 ? 16 : mode == 1 ? 4 : 2;
        for (int32_t y = 0; y < BitmapHeight(&bitmap); ++y) {
            const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
            for (int32_t x = 0; x < BitmapWidth(&bitmap); ++x)
                if (row[x] >= pens) std::abort();
        }
    }
    ReleaseIndexedBitmap(&bitmap);
}

void CheckScreenRoutine(const uint8_t* data, int32_t size) {
    std::vector<uint8_t> image(16384, 0);
    std::memcpy(image.data(), data, size_t(size < 16384 ? size : 16384));
    OwnPalette palette{};
    bool found = ReadScreenRoutine(image.data(), &palette);
    if (found != (std::memcmp(image.data() + kScreenRoutineOffset, kScreenRoutineCode, 6) == 0))
        std::abort();
    if (found && PaletteMode(OwnPaletteRecord(palette)) != ModeOfByte(image[kScreenRoutineMode]))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > size_t(kOverscanFileReadLimit) * 2) return 0;
    int32_t file = int32_t(size - 1);
    OverscanPicture picture;
    switch (data[size - 1] % 4) {
        case 0:
            LoadOverscanPair(data, file / 2, data + file / 2, file - file / 2, &picture);
            CheckDrawn(picture);
            break;
        case 1:
            LoadBasicOverscan(data, file, &picture);
            CheckDrawn(picture);
            break;
        case 2:
            if (LoadSelfDisplayingOverscan(data, file, &picture))
                CheckDrawn(picture);
            else if (!picture.memory.empty())
                std::abort();
            break;
        default:
            CheckScreenRoutine(data, file);
            break;
    }
    return 0;
}
