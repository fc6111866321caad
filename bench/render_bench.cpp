// Loading a screen file and drawing the screen image, each beside a plain
// memcpy of as many output bytes, so that their ratio can be read off one run:
// LoadScreenImage makes 16,384 bytes, RenderScreen 640 x 200 = 128,000.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "picture/screen_file.h"
#include "render/screen_render.h"
#include "tests/screen_samples.h"
#include "tests/test_files.h"

namespace {

void BM_Memcpy(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<uint8_t> source(size, 0x5A);
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), size);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Memcpy)->Arg(kScreenImageSize)->Arg(kPictureWidth* kPictureHeight);

void LoadScreenFile(benchmark::State& state, const Bytes& file) {
    std::vector<uint8_t> image(kScreenImageSize);
    for (auto _ : state) {
        LoadScreenImage(file.data(), int32_t(file.size()), image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenImageSize);
}

void BM_LoadScreenImageRaw(benchmark::State& state) {
    LoadScreenFile(state, Concat(DiskHeader(), SampleScreenImage()));
}
BENCHMARK(BM_LoadScreenImageRaw);

void BM_LoadScreenImageCompressed(benchmark::State& state) {
    LoadScreenFile(state, EncodeScreenBlocks(SampleScreenImage(), 4096));
}
BENCHMARK(BM_LoadScreenImageCompressed);

void BM_RenderScreen(benchmark::State& state) {
    int mode = int(state.range(0));
    Bytes image = SampleScreenImage();
    IndexedBitmap bitmap;
    if (!CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel)) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    for (auto _ : state) {
        RenderScreen(&bitmap, image.data(), mode, BuiltInPaletteRecord());
        benchmark::DoNotOptimize(bitmap.bits);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPictureWidth * kPictureHeight);
    ReleaseIndexedBitmap(&bitmap);
}
BENCHMARK(BM_RenderScreen)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
