// File > Open end to end, from the files on disk to the drawn bitmap, beside
// the reading of the same two files alone (the screen file and the palette file
// beside it), so that what the open adds to the file reads can be read off one
// run. Raw: a disk header and 16,384 bytes; compressed: "MJH" blocks of 4,096.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "viewer/picture_state.h"

namespace {

enum ScreenKind { kRaw, kCompressed };

// A screen file of `kind` and its palette file (behind a disk header, mode 0),
// in a temporary folder.
struct OpenFiles {
    explicit OpenFiles(ScreenKind kind) {
        Bytes image = SampleScreenImage();
        Bytes body = kind == kRaw ? Concat(DiskHeader(), image) : EncodeScreenBlocks(image, 4096);
        Bytes palette = Concat(DiskHeader("PICTURE PAL"), FixturePalette(0));
        screen = dir.Write("PICTURE.SCR", body);
        paletteFile = dir.Write("PICTURE.pal", palette);
        bytes = int64_t(body.size() + palette.size());
        label = std::to_string(body.size()) + " + " + std::to_string(palette.size()) + " bytes";
    }

    TempDir dir;
    std::string screen;
    std::string paletteFile;
    int64_t bytes;
    std::string label;
};

// Reading the two files as the open does, and freeing them again.
void BM_ReadFiles(benchmark::State& state, ScreenKind kind) {
    OpenFiles files(kind);
    for (auto _ : state) {
        FileBytes screen;
        FileBytes palette;
        if (!ReadScreenFile(files.screen.c_str(), &screen) ||
            !ReadFileStart(files.paletteFile.c_str(), kPaletteFileReadLimit, &palette)) {
            state.SkipWithError("cannot read the files");
            break;
        }
        benchmark::DoNotOptimize(screen.data);
        benchmark::DoNotOptimize(palette.data);
        std::free(screen.data);
        std::free(palette.data);
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
    state.SetLabel(files.label);
}
BENCHMARK_CAPTURE(BM_ReadFiles, raw, kRaw);
BENCHMARK_CAPTURE(BM_ReadFiles, compressed, kCompressed);

// The whole open: release the previous picture, read both files, rebuild the
// screen image, choose palette and mode, make the bitmap and draw it.
void BM_OpenPicture(benchmark::State& state, ScreenKind kind) {
    OpenFiles files(kind);
    ResetPictureState();
    OpenPicture(files.screen.c_str());
    if (gPictureState.bitmap == nullptr || gPictureState.paletteFileData == nullptr) {
        state.SkipWithError("the picture did not open with its palette file");
    } else {
        for (auto _ : state) {
            OpenPicture(files.screen.c_str());
            benchmark::DoNotOptimize(gPictureState.bitmap->bits);
            benchmark::ClobberMemory();
        }
    }
    ReleasePictureState();
    state.SetBytesProcessed(state.iterations() * files.bytes);
    state.SetLabel(files.label);
}
BENCHMARK_CAPTURE(BM_OpenPicture, raw, kRaw);
BENCHMARK_CAPTURE(BM_OpenPicture, compressed, kCompressed);

// A screen file of 3 GB (sparse, all zero) chosen by mistake: only its first
// bytes are read, so it opens at the cost of a small file.
void BM_OpenHugeFile(benchmark::State& state) {
    TempDir dir;
    std::string path = dir.Write("HUGE.SCR", Bytes{});
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t(3) << 30, error);
    ResetPictureState();
    OpenPicture(path.c_str());
    if (error || gPictureState.bitmap == nullptr) {
        state.SkipWithError("the 3 GB file did not open");
    } else {
        for (auto _ : state) {
            OpenPicture(path.c_str());
            benchmark::DoNotOptimize(gPictureState.bitmap->bits);
            benchmark::ClobberMemory();
        }
    }
    ReleasePictureState();
    state.SetLabel("3 GiB, " + std::to_string(kScreenFileReadLimit) + " bytes read");
}
BENCHMARK(BM_OpenHugeFile);

}  // namespace
