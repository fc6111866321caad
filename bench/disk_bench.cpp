// Every screen on a disk image, beside the same screens as loose files already
// in memory, so that what the disk layer adds can be read off one run. The
// image is a 40-track DATA disk of about 195 KB holding 8 screen files (each
// 16,384 bytes behind a disk header, two extents) and their palette files.
// Listing: reading the image and its catalogue. Drawing every screen: the same,
// then each screen file extracted with its palette file and opened through the
// viewer's open, as the render command does; the loose files are opened from
// memory through the same open. The ratio of the two drawings is what the disk
// layer adds. Reading the image file: the same image read from a file in the
// page cache, for its catalogue alone (as the inputs are gathered) and with its
// files' bytes (as its first file is rendered), with the calls that read it a
// pass (the process's read calls, from /proc/self/io) beside the tracks it
// uses, the floor of one read a track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disk/disk_image.h"
#include "file_picture/drawn_picture.h"
#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "render_command/gather_inputs.h"
#include "viewer/picture_state.h"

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

// The fixtures of the drawing benchmarks: the files, the image, and the
// viewer's picture state that each picture is opened into.
struct Drawing {
    Drawing() : loose(ScreenFiles()), disk(ScreensDisk(loose)) {}
    ~Drawing() {
        ReleasePictureStateOf(&state);
        ReleaseDrawnPicture(&picture);
    }

    std::vector<LooseFiles> loose;
    Bytes disk;
    PictureState state{};
    DrawnPicture picture{};  // the disk's files, drawn as the render command draws them
};

// Whether the last open drew a picture.
bool Drawn(const PictureState& state) {
    benchmark::DoNotOptimize(state.bitmap->bits);
    benchmark::ClobberMemory();
    return state.screenImage != nullptr && state.bitmap != nullptr;
}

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

// As the render command does: the image read into its catalogue, then each
// screen file's input made ready (its bytes and its palette file's extracted)
// and opened through the viewer's open. The image's bytes are in memory
// already, as the loose files' are, held once outside the loop; each pass
// parses them into its catalogue anew and extracts from them.
void BM_DrawEveryScreenOnDisk(benchmark::State& state) {
    Drawing d;
    int drawn = 0;
    std::string error;
    DiskImage held;
    if (!ReadDiskImage(d.disk, &held, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto disk = std::make_shared<const DiskInput>("game.dsk", std::move(held), d.disk);
    for (auto _ : state) {
        DiskImage image;
        if (!ReadDiskImage(d.disk, &image, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        drawn = 0;
        for (size_t i = 0; i < image.files.size(); ++i) {
            if (!IsDiskScreenFile(image.files[i])) continue;
            RenderInput input{"game.dsk/" + DiskFileName(image.files[i]), "", disk, int(i), ""};
            PictureFiles files;
            if (!ReadInputFiles(input, &files, &error)) continue;
            DrawPictureFrom(&d.picture, files, -1);
            drawn += Drawn(d.picture.state);
        }
    }
    if (drawn != kScreens) state.SkipWithError("not every screen was drawn");
}
BENCHMARK(BM_DrawEveryScreenOnDisk);

// The process's read calls so far (syscr in /proc/self/io), or -1.
int64_t ReadCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value;
    while (io >> key >> value)
        if (key == "syscr:") return value;
    return -1;
}

// The first-side tracks that the image's directory and readable files lie on.
size_t TracksUsed(const Bytes& disk) {
    DiskImage image;
    std::string error;
    ReadDiskImage(disk, &image, &error);
    std::vector<size_t> trackOffsets;
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1);
    WriteDiskImage(layout, &trackOffsets);
    std::set<size_t> tracks = {0};  // the directory's
    for (const DiskFile& file : image.files)
        for (const DiskSpan& span : file.spans)
            tracks.insert(
                size_t(std::upper_bound(trackOffsets.begin(), trackOffsets.end(), span.offset) -
                       trackOffsets.begin()) -
                1);
    return tracks.size();
}

void ReadImageFile(benchmark::State& state, bool withBytes) {
    TempDir dir;
    Bytes disk = ScreensDisk(ScreenFiles());
    std::string path = dir.Write("game.dsk", disk);
    int64_t before = ReadCalls();
    for (auto _ : state) {
        DiskImage image;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadDiskImageFile(path.c_str(), withBytes ? &bytes : nullptr, &image, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    int64_t after = ReadCalls();
    if (before >= 0 && after >= 0 && state.iterations() > 0)
        state.counters["reads"] = double(after - before) / double(state.iterations());
    state.counters["tracks_used"] = double(TracksUsed(disk));
}

void BM_ReadImageFileCatalogue(benchmark::State& state) { ReadImageFile(state, false); }
BENCHMARK(BM_ReadImageFileCatalogue);

void BM_ReadImageFileWithBytes(benchmark::State& state) { ReadImageFile(state, true); }
BENCHMARK(BM_ReadImageFileWithBytes);

// The same screen files and palette files already in memory, opened through
// the same open.
void BM_DrawEveryLooseScreen(benchmark::State& state) {
    Drawing d;
    int drawn = 0;
    for (auto _ : state) {
        drawn = 0;
        for (const LooseFiles& files : d.loose) {
            OpenPictureFrom(
                &d.state, PictureSource{nullptr, files.screen.data(), int64_t(files.screen.size()),
                                        files.palette.data(), int64_t(files.palette.size())});
            drawn += Drawn(d.state);
        }
    }
    if (drawn != kScreens) state.SkipWithError("not every screen was drawn");
}
BENCHMARK(BM_DrawEveryLooseScreen);

}  // namespace
