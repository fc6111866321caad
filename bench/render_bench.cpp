// Loading a screen file and drawing the screen image: a raw load beside a
// memcpy of its 16,384 bytes, its floor; RenderScreen's 640 x 200 = 128,000
// bytes beside a memcpy of as many. A compressed load claims no floor: its
// cost follows its tokens (a run or a literal each), not the bytes it makes,
// and a fill or copy per token costs more than the decoder's own stores. Each
// compressed load shows its tokens and its time per token instead, on a
// picture-like screen (a real screen's mix of runs and literals), a blank one
// (the fewest tokens) and noise (long stretches of literals). The mode guess,
// which a thumbnail makes before it draws, beside the render of the same
// screen: it is to take at most a tenth of its time. Beside them, a screen's
// thumbnail made from its drawn bitmap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/mode_guess.h"
#include "picture/screen_file.h"
#include "render/overscan_render.h"
#include "render/picture_scale.h"
#include "render/screen_render.h"
#include "tests/support/drawn_screens.h"
#include "tests/support/screen_decoder_stepwise.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

namespace {

// Where two buffers lie relative to each other matters on some machines. AMD's
// Zen cores, for one, copy 16,384 bytes about 20 times more slowly with
// `rep movsb` (which memcpy uses at this size) when the destination lies a few
// bytes past the source's offset within a 4 KB page: each load then looks as
// if it could depend on a store just made 4 KB apart ("4K aliasing"), and
// waits for it. Two blocks taken from the heap one after the other land just
// so. The figures are therefore taken with the buffers placed on purpose:
// at page offsets 2 KB apart (unaliased), the honest baseline, and 16 bytes
// apart (aliased), as the heap happens to place them, beside it.
constexpr size_t kPage = 4096;
constexpr int64_t kUnaliased = 2048;
constexpr int64_t kAliased = 16;

// A source of `sourceSize` bytes and a destination of `destinationSize` bytes
// in one block, the destination `offset` bytes past the page offset of the
// source's byte `from` (where the copy starts reading).
struct PlacedBuffers {
    PlacedBuffers(size_t sourceSize, size_t destinationSize, size_t from, size_t offset)
        // Room for both, the source's alignment to a page, its rounding up
        // to whole pages, a page between them and the destination's offset.
        : storage(sourceSize + destinationSize + 5 * kPage) {
        uintptr_t base = reinterpret_cast<uintptr_t>(storage.data());
        source = storage.data() + (kPage - base % kPage) % kPage;
        size_t start = (sourceSize + kPage - 1) / kPage * kPage + kPage;
        destination = source + start + (from + offset) % kPage;
    }
    std::vector<uint8_t> storage;
    uint8_t* source;
    uint8_t* destination;
};

void OffsetArgs(benchmark::internal::Benchmark* benchmark, int64_t size) {
    benchmark->ArgNames({"bytes", "offset"});
    benchmark->Args({size, kUnaliased})->Args({size, kAliased});
}

void BM_Memcpy(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    PlacedBuffers buffers(size, size, 0, size_t(state.range(1)));
    std::memset(buffers.source, 0x5A, size);
    for (auto _ : state) {
        std::memcpy(buffers.destination, buffers.source, size);
        benchmark::DoNotOptimize(buffers.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_Memcpy)->Apply([](benchmark::internal::Benchmark* benchmark) {
    OffsetArgs(benchmark, kScreenImageSize);
    OffsetArgs(benchmark, kPictureWidth * kPictureHeight);
});

// The tokens of the blocks of `file`, as EncodeScreenBlocks makes them: after
// "MJH" and the block's length, 0x01 starts a run of three bytes, any other
// byte is a literal.
size_t CountTokens(const Bytes& file) {
    size_t tokens = 0;
    for (size_t at = 0; at + 5 <= file.size();) {
        size_t length = size_t(file[at + 3] | file[at + 4] << 8);
        at += 5;
        for (size_t made = 0; made < length && at < file.size(); ++tokens) {
            bool run = file[at] == 0x01;
            made += run ? (file[at + 1] == 0 ? 256 : file[at + 1]) : 1;
            at += run ? 3 : 1;
        }
    }
    return tokens;
}

// The tokens of a compressed file, and the time each took, of a benchmark.
void SetTokens(benchmark::State& state, const Bytes& file) {
    double tokens = double(CountTokens(file));
    state.counters["tokens"] = tokens;
    state.counters["per_token"] = benchmark::Counter(
        tokens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// LoadScreenImage over `file`, the image placed `offset` bytes past the page
// offset of the file's body (which follows a disk header, if any).
void LoadScreenFile(benchmark::State& state, const Bytes& file) {
    size_t body = HasDiskHeader(file.data(), int32_t(file.size())) ? kDiskHeaderSize : 0;
    PlacedBuffers buffers(file.size(), kScreenImageSize, body, size_t(state.range(1)));
    std::memcpy(buffers.source, file.data(), file.size());
    for (auto _ : state) {
        LoadScreenImage(buffers.source, int32_t(file.size()), buffers.destination);
        benchmark::DoNotOptimize(buffers.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenImageSize);
    if (body == 0) SetTokens(state, file);
}

void ScreenFileArgs(benchmark::internal::Benchmark* benchmark) {
    OffsetArgs(benchmark, kScreenImageSize);
}

// The picture-like screen of the benchmarks.
Bytes PictureScreen() { return RealScreenImage(0, 1); }

void BM_LoadScreenImageRaw(benchmark::State& state) {
    LoadScreenFile(state, Concat(DiskHeader(), PictureScreen()));
}
BENCHMARK(BM_LoadScreenImageRaw)->Apply(ScreenFileArgs);

void BM_LoadScreenImageCompressed(benchmark::State& state) {
    LoadScreenFile(state, EncodeScreenBlocks(PictureScreen(), 4096));
}
BENCHMARK(BM_LoadScreenImageCompressed)->Apply(ScreenFileArgs);

// Beside the picture, the two ends of what a compressed picture holds: a blank
// screen (64 runs of 256 a block, the fewest tokens) and noise (long stretches
// of literals, each 0x01 a run of one), to show that the time goes with the
// number of tokens, not with the bytes made.
void BM_LoadScreenImageCompressedBlank(benchmark::State& state) {
    LoadScreenFile(state, EncodeScreenBlocks(Bytes(kScreenImageSize, 0x00), 4096));
}
BENCHMARK(BM_LoadScreenImageCompressedBlank)->Apply(ScreenFileArgs);

void BM_LoadScreenImageCompressedNoisy(benchmark::State& state) {
    LoadScreenFile(state, EncodeScreenBlocks(NoisyScreenImage(), 4096));
}
BENCHMARK(BM_LoadScreenImageCompressedNoisy)->Apply(ScreenFileArgs);

// The block decoder alone, and beside it the byte-at-a-time state machine
// that it replaced, on the same blocks.
void DecodeBlocks(benchmark::State& state,
                  int32_t (*decode)(const uint8_t*, int32_t, uint8_t*, int32_t)) {
    Bytes file = EncodeScreenBlocks(PictureScreen(), 4096);
    PlacedBuffers buffers(file.size(), kScreenImageSize, 0, size_t(state.range(1)));
    std::memcpy(buffers.source, file.data(), file.size());
    for (auto _ : state) {
        decode(buffers.source, int32_t(file.size()), buffers.destination, kScreenImageSize);
        benchmark::DoNotOptimize(buffers.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kScreenImageSize);
    SetTokens(state, file);
}

void BM_DecodeScreenBlocks(benchmark::State& state) { DecodeBlocks(state, DecodeScreenBlocks); }
BENCHMARK(BM_DecodeScreenBlocks)->Apply(ScreenFileArgs);

void BM_DecodeScreenBlocksStepwise(benchmark::State& state) {
    DecodeBlocks(state, DecodeScreenBlocksStepwise);
}
BENCHMARK(BM_DecodeScreenBlocksStepwise)->Apply(ScreenFileArgs);

void BM_RenderScreen(benchmark::State& state) {
    int mode = int(state.range(0));
    Bytes image = PictureScreen();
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

// An overscan pair: both halves placed in memory, and its 768 x 272 picture
// drawn through the display walk, a line's 96 bytes gathered word by word.
Bytes OverscanHalf(int half) {
    const uint8_t inks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                              0x40, 0x44, 0x5C, 0x56, 0x58, 0x46, 0x5E, 0x5F};
    Bytes memory = PairMemory(0, nullptr, inks);
    return half == 0 ? PairFirstHalf(memory) : PairSecondHalf(memory);
}

void BM_LoadOverscanPair(benchmark::State& state) {
    Bytes first = OverscanHalf(0), second = OverscanHalf(1);
    OverscanPicture picture;
    for (auto _ : state) {
        LoadOverscanPair(first.data(), int32_t(first.size()), second.data(), int32_t(second.size()),
                         &picture);
        benchmark::DoNotOptimize(picture.memory.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(first.size() + second.size()));
}
BENCHMARK(BM_LoadOverscanPair);

void BM_RenderOverscanPair(benchmark::State& state) {
    Bytes first = OverscanHalf(0), second = OverscanHalf(1);
    OverscanPicture picture;
    LoadOverscanPair(first.data(), int32_t(first.size()), second.data(), int32_t(second.size()),
                     &picture);
    IndexedBitmap bitmap;
    if (!CreateOverscanBitmap(&bitmap, picture)) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    for (auto _ : state) {
        RenderOverscanAsSaved(&bitmap, picture);
        benchmark::DoNotOptimize(bitmap.bits);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 768 * 272);
    ReleaseIndexedBitmap(&bitmap);
}
BENCHMARK(BM_RenderOverscanPair);

// The guess on the picture-like screen that BM_RenderScreen draws; on noise,
// where every byte read is counted until the guess has read enough; on a
// blank screen, all of whose lines are read; and on each of the drawn screens
// in turn, the time of one.
void GuessOf(benchmark::State& state, const std::vector<Bytes>& screens) {
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GuessScreenMode(screens[next].data()));
        next = next + 1 == screens.size() ? 0 : next + 1;
    }
}

void BM_GuessScreenMode(benchmark::State& state) { GuessOf(state, {PictureScreen()}); }
BENCHMARK(BM_GuessScreenMode);

void BM_GuessScreenModeNoisy(benchmark::State& state) { GuessOf(state, {NoisyScreenImage()}); }
BENCHMARK(BM_GuessScreenModeNoisy);

void BM_GuessScreenModeBlank(benchmark::State& state) {
    GuessOf(state, {Bytes(kScreenImageSize, 0)});
}
BENCHMARK(BM_GuessScreenModeBlank);

void BM_GuessScreenModeDrawn(benchmark::State& state) {
    std::vector<Bytes> screens;
    for (const DrawnScreen& screen : DrawnScreens()) screens.push_back(screen.image);
    GuessOf(state, screens);
}
BENCHMARK(BM_GuessScreenModeDrawn);

// A screen's thumbnail, its area average alone, on a picture-like screen in
// each mode, 256 and 128 wide: the rate is per picture pixel, of the 128,000.
void BM_MakeThumbnail(benchmark::State& state) {
    int mode = int(state.range(0));
    Bytes image = RealScreenImage(mode, 3);
    IndexedBitmap bitmap;
    if (!CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel)) {
        state.SkipWithError("no memory for the bitmap");
        return;
    }
    RenderScreen(&bitmap, image.data(), mode, BuiltInPaletteRecord());
    for (auto _ : state) {
        RgbPicture thumbnail = MakeThumbnail(&bitmap, int32_t(state.range(1)));
        benchmark::DoNotOptimize(thumbnail.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictureWidth * kPictureHeight);
    ReleaseIndexedBitmap(&bitmap);
}
BENCHMARK(BM_MakeThumbnail)->ArgNames({"mode", "side"})->ArgsProduct({{0, 1, 2}, {256, 128}});

}  // namespace
