// Arbitrary bytes as the palette file beside a screen file: the palette is
// loaded from a file, then a screen image that holds every byte value is drawn
// with the record in use. The input's last byte gives the mode and is not part
// of the palette file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "render/screen_render.h"
#include "tests/support/test_files.h"

namespace {

// A folder of this process's own that holds the palette file; removed at exit.
struct PaletteFolder {
    PaletteFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "qpv-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) std::abort();
        folder = name;
        screenPath = folder + "/PIC.SCR";
        palettePath = folder + "/PIC.pal";
    }
    ~PaletteFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::string folder;
    std::string screenPath;
    std::string palettePath;
};

std::vector<uint8_t> ScreenImage() {
    std::vector<uint8_t> image(kScreenImageSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 31);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PaletteFolder folder;
    static const std::vector<uint8_t> image = ScreenImage();
    if (size == 0) return 0;
    if (!WriteFileBytes(folder.palettePath, data, size - 1)) std::abort();

    FileBytes file;
    PaletteRecord record = LoadPalette(folder.screenPath.c_str(), &file);
    int mode = PaletteMode(record);
    if (mode < 0 || mode > 2) std::abort();
    IndexedBitmap bitmap;
    if (CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel)) {
        RenderScreen(&bitmap, image.data(), data[size - 1] % 3, record);
    }
    ReleaseIndexedBitmap(&bitmap);
    std::free(file.data);
    return 0;
}
