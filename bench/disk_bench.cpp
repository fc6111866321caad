// Every screen on a disk image, beside the same screens as loose files already
// in memory, so that what the disk layer adds can be read off one run. The
// image is a 40-track DATA disk of about 195 KB holding 8 screen files (each
// 16,384 bytes behind a disk header, two extents) and their palette files.
// Listing: reading the image and its catalogue. Drawing every screen: the same,
// then each screen file extracted with its palette file, loaded and drawn as
// the loose files are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "render/screen_render.h"
#include "tests/disk_writer.h"
#include "tests/picture_fixtures.h"
#include "tests/screen_samples.h"
#include "tests/test_files.h"

namespace {

constexpr int kScreens = 8;

// A screen file and its palette file.
struct LooseFiles {
    Bytes screen;
    Bytes palette;
};

std::vector<LooseFiles> ScreenFiles() {
    std::vector<LooseFiles> files;
    Bytes image = SampleScreenImage();
    for (int i = 0; i < kScreens; ++i) {
        std::rotate(image.begin(), image.begin() + 1000, image.end());
        std::string name = "SCREEN" + std::to_string(i);
        files.push_back({HeaderedScreen(name + " SCR", image),
                         Concat(DiskHeader(name + " PAL"), FixturePalette(uint8_t(i % 3)))});
    }
    return files;
}

Bytes ScreensDisk(const std::vector<LooseFiles>& loose) {
    std::vector<TestFile> files;
    for (int i = 0; i < kScreens; ++i) {
        std::string name = "SCREEN" + std::to_string(i);
        files.push_back({0, name + ".SCR", loose[size_t(i)].screen});
        files.push_back({0, name + ".PAL", loose[size_t(i)].palette});
    }
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1);
    WriteFiles(&layout, TestFormat::kData, files);
    return WriteDiskImage(layout);
}

// A screen file's bytes and its palette file's (empty for none) drawn as the
// viewer's open draws them.
void Draw(const Bytes& screen, const Bytes& palette, uint8_t* image, IndexedBitmap* bitmap) {
    LoadScreenImage(screen.data(), int32_t(screen.size()), image);
    PaletteRecord record = screen.empty()
                               ? BuiltInPaletteRecord()
                               : PaletteFromFile(FileBytes{const_cast<uint8_t*>(palette.data()),
                                                           int32_t(palette.size())});
    RenderScreen(bitmap, image, PaletteMode(record), record);
    benchmark::DoNotOptimize(bitmap->bits);
    benchmark::ClobberMemory();
}

// The fixtures of the drawing benchmarks: the files, the image and a bitmap.
struct Drawing {
    Drawing() : loose(ScreenFiles()), disk(ScreensDisk(loose)), image(kScreenImageSize) {
        ready = CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel);
    }
    ~Drawing() { ReleaseIndexedBitmap(&bitmap); }

    std::vector<LooseFiles> loose;
    Bytes disk;
    std::vector<uint8_t> image;
    IndexedBitmap bitmap;
    int ready;
};

void BM_ListDisk(benchmark::State& state) {
    Bytes disk = ScreensDisk(ScreenFiles());
    for (auto _ : state) {
        DiskImage image;
        std::string error;
        if (!ReadDiskImage(disk, &image, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(image.files.data());
    }
    state.SetLabel(std::to_string(disk.size()) + " bytes");
}
BENCHMARK(BM_ListDisk);

void BM_DrawEveryScreenOnDisk(benchmark::State& state) {
    Drawing d;
    if (!d.ready) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    int drawn = 0;
    for (auto _ : state) {
        DiskImage image;
        std::string error;
        if (!ReadDiskImage(d.disk, &image, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        Bytes screen;
        drawn = 0;
        for (const DiskFile& file : image.files) {
            if (!IsDiskScreenFile(file) || !ExtractDiskFile(d.disk, file, &screen, &error))
                continue;
            Draw(screen, DiskPaletteBytes(image, d.disk, file), d.image.data(), &d.bitmap);
            ++drawn;
        }
    }
    if (drawn != kScreens) state.SkipWithError("not every screen was drawn");
}
BENCHMARK(BM_DrawEveryScreenOnDisk);

void BM_DrawEveryLooseScreen(benchmark::State& state) {
    Drawing d;
    if (!d.ready) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    for (auto _ : state) {
        for (const LooseFiles& files : d.loose)
            Draw(files.screen, files.palette, d.image.data(), &d.bitmap);
    }
}
BENCHMARK(BM_DrawEveryLooseScreen);

}  // namespace
