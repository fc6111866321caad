// Gathering the render command's inputs. A chain of empty folders, walked for
// its screen files: the most heap the walk holds at once, beside its floor,
// the bytes of the deepest folder's path, which any walk holds; a walk that
// holds a path for every level above it grows with the square of the depth,
// and its ratio to the floor with the depth. Small disk images in one folder,
// each read for its catalogue, on one thread and on every core, paired in one
// run: what the cores give the reading of many images.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "render_command/gather_inputs.h"
#include "tests/support/disk_writer.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

// The heap the program holds through operator new, now and at the most since
// the count was last reset.
namespace {

std::atomic<size_t> gHeld{0};
std::atomic<size_t> gPeak{0};

// Each block carries its size ahead of it, aligned as new's blocks are.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    size_t held = gHeld += size;
    for (size_t peak = gPeak; held > peak && !gPeak.compare_exchange_weak(peak, held);) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    gHeld -= *static_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Free(pointer); }

namespace {

// `depth` empty folders, one inside the other, below `root`; returns the
// deepest one's path.
std::string MakeChain(const std::string& root, int depth) {
    std::string path = root;
    fs::create_directory(path);
    for (int i = 0; i < depth; ++i) fs::create_directory(path += "/a");
    return path;
}

void BM_WalkDeepChain(benchmark::State& state) {
    TempDir dir;
    std::string root = dir.File("in");
    std::string deepest = MakeChain(root, int(state.range(0)));
    size_t peak = 0;
    for (auto _ : state) {
        size_t before = gHeld;
        gPeak = before;
        std::vector<RenderInput> inputs = FindInputs({root.c_str()}, true, 1);
        peak = gPeak - before;
        if (!inputs.empty()) state.SkipWithError("an empty chain gave inputs");
    }
    state.counters["peak_bytes"] = double(peak);
    state.counters["floor_bytes"] = double(deepest.size());
    state.counters["peak/floor"] = double(peak) / double(deepest.size());
}
BENCHMARK(BM_WalkDeepChain)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

constexpr int kImages = 1000;

// kImages small disk images of one screen file each, in `folder`.
void MakeImages(const std::string& folder) {
    fs::create_directories(folder);
    Bytes image = SampleScreenImage();
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1, 5);
    WriteFiles(&layout, TestFormat::kData, {{0, "PIC.SCR", HeaderedScreen("PIC     SCR", image)}});
    Bytes disk = WriteDiskImage(layout);
    for (int i = 0; i < kImages; ++i)
        WriteFileBytes(folder + "/d" + std::to_string(i) + ".dsk", disk);
}

// Every image's catalogue, read on `threads` threads; the folder's files are
// in the page cache after the first pass.
void GatherImages(benchmark::State& state, int threads) {
    TempDir dir;
    std::string folder = dir.File("disks");
    MakeImages(folder);
    for (auto _ : state) {
        std::vector<RenderInput> inputs = FindInputs({folder.c_str()}, true, threads);
        if (inputs.size() != size_t(kImages)) state.SkipWithError("an image gave no screen");
        benchmark::DoNotOptimize(inputs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
    state.counters["threads"] = threads;
}

void BM_GatherImagesOneThread(benchmark::State& state) { GatherImages(state, 1); }
void BM_GatherImagesEveryCore(benchmark::State& state) {
    GatherImages(state, int(std::max(1u, std::thread::hardware_concurrency())));
}
BENCHMARK(BM_GatherImagesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GatherImagesEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
