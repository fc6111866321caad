// Gathering the render command's inputs. A chain of empty folders, walked for
// its screen files: the most heap the walk holds at once, beside its floor,
// the bytes of the deepest folder's path, which any walk holds; a walk that
// holds a path for every level above it grows with the square of the depth,
// and its ratio to the floor with the depth. Small disk images in one folder,
// each read for its catalogue, on one thread and on every core, paired in one
// run: what the cores give the reading of many images. Full disks of 48 files
// each, on one thread: the catalogue reads each readable file's header too,
// 128 bytes of its first sector.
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

// `images` disk images in `folder`: of one screen file each, or full, 48 files
// with disk headers, one in four a screen.
void MakeImages(const std::string& folder, int images, bool full) {
    fs::create_directories(folder);
    Bytes image = SampleScreenImage();
    std::vector<TestFile> files;
    if (!full) files.push_back({0, "PIC.SCR", HeaderedScreen("PIC     SCR", image)});
    for (int i = 0; full && i < 48; ++i) {
        std::string name = "F" + std::to_string(i);
        const char* extension = i % 4 == 0 ? "SCR" : "BIN";
        std::string headerName = name + std::string(8 - name.size(), ' ') + extension;
        files.push_back(
            {0, name + "." + extension, Concat(DiskHeader(headerName), Bytes(2000, 7))});
    }
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1, full ? 40 : 5);
    WriteFiles(&layout, TestFormat::kData, files);
    Bytes disk = WriteDiskImage(layout);
    for (int i = 0; i < images; ++i)
        WriteFileBytes(folder + "/d" + std::to_string(i) + ".dsk", disk);
}

// Every image's catalogue, read on `threads` threads; the folder's files are
// in the page cache after the first pass.
void GatherImages(benchmark::State& state, int threads, bool full = false) {
    TempDir dir;
    std::string folder = dir.File("disks");
    int images = full ? kImages / 4 : kImages;
    MakeImages(folder, images, full);
    size_t screens = full ? 12 : 1;
    for (auto _ : state) {
        std::vector<RenderInput> inputs = FindInputs({folder.c_str()}, true, threads);
        if (inputs.size() != screens * size_t(images))
            state.SkipWithError("an image gave other screens");
        benchmark::DoNotOptimize(inputs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * images);
    state.counters["threads"] = threads;
}

void BM_GatherImagesOneThread(benchmark::State& state) { GatherImages(state, 1); }
void BM_GatherImagesEveryCore(benchmark::State& state) {
    GatherImages(state, int(std::max(1u, std::thread::hardware_concurrency())));
}
BENCHMARK(BM_GatherImagesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GatherImagesEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GatherFullImagesOneThread(benchmark::State& state) { GatherImages(state, 1, true); }
BENCHMARK(BM_GatherFullImagesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
