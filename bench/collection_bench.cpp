// The render command on a collection of 2,000 screen files (raw and compressed,
// half of them with palette files), run as the program it is, beside the floor
// of the same work: reading the same files and libpng encoding the same pixels,
// with nothing else, in one thread. The last benchmark gives the ratios of one
// run: the tool per file over the floor, the tool on every core over one, and
// thumbnails over native pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "render_command/png_file.h"
#include "viewer/picture_state.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 2000;

// The collection, written once: files 0, 4, 8... raw after a disk header, 1, 5,
// 9... compressed, and so on, every other one with a palette file. Each file's
// picture differs a little from the others'.
struct Collection {
    Collection() {
        fs::create_directory(dir.path() / "in");
        Bytes base = SampleScreenImage();
        for (int i = 0; i < kFiles; ++i) {
            Bytes image = base;
            for (int k = 0; k < 80; ++k) image[size_t(k * 97 + i) % image.size()] ^= uint8_t(i);
            std::string name = "in/PIC" + std::to_string(i);
            Bytes body = i % 2 == 0 ? Concat(DiskHeader(), image) : EncodeScreenBlocks(image, 4096);
            screens.push_back(dir.Write(name + ".SCR", body));
            if (i % 4 < 2) dir.Write(name + ".pal", FixturePalette(uint8_t(i % 3)));
        }
    }
    TempDir dir;
    std::vector<std::string> screens;
};

const Collection& Files() {
    static const Collection collection;
    return collection;
}

// Per-file times in seconds, kept for the ratios.
std::map<std::string, double> gPerFile;

int Cores() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(cores);
}

// Runs the render command over the whole collection; returns its status.
int RunTool(const std::vector<std::string>& options, const std::string& out) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--recursive", "--out-dir", out, Files().dir.File("in")});
    std::vector<char*> argv{const_cast<char*>(QPV_RENDER_TOOL)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, QPV_RENDER_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole tool, writing all 2,000 pictures into a fresh folder each time, or
// with `replace` over the pictures of a run before, each of which is then on
// the disk before it replaces the old one.
void BM_Tool(benchmark::State& state, std::vector<std::string> options, int jobs, bool replace) {
    const Collection& files = Files();
    options.insert(options.end(), {"--jobs", std::to_string(jobs)});
    std::string out = files.dir.File("out");
    fs::remove_all(out);
    fs::create_directory(out);
    if (replace && RunTool(options, out) != 0) state.SkipWithError("the render command failed");
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            fs::remove_all(out);
            fs::create_directory(out);
            state.ResumeTiming();
        }
        if (RunTool(options, out) != 0) {
            state.SkipWithError("the render command failed");
            break;
        }
    }
    fs::remove_all(out);
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.SetLabel(std::to_string(jobs) + " jobs of " + std::to_string(Cores()) + " cores");
}

// The floor: each screen file and its palette file read as the open reads
// them, and the same picture encoded by libpng, in one thread.
void BM_Floor(benchmark::State& state) {
    const Collection& files = Files();
    // The pictures drawn beforehand, so that only reading and encoding count.
    std::vector<std::vector<uint8_t>> pens;
    std::vector<std::vector<PngColour>> palettes;
    PictureState picture{};
    for (const std::string& screen : files.screens) {
        OpenPictureFrom(&picture, PathSource(screen.c_str()));
        std::vector<uint8_t> rows(size_t(kPictureWidth) * kPictureHeight);
        for (int32_t y = 0; y < kPictureHeight; ++y)
            std::copy_n(BitmapRow(picture.bitmap, unsigned(y)), kPictureWidth,
                        rows.begin() + y * kPictureWidth);
        pens.push_back(rows);
        std::vector<PngColour> colours;
        for (int i = 0; i < 16; ++i) {
            RGBQUAD c = BitmapColours(picture.bitmap)[i];
            colours.push_back(PngColour{c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
        palettes.push_back(colours);
    }
    ReleasePictureStateOf(&picture);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        for (size_t i = 0; i < files.screens.size(); ++i) {
            FileBytes screen;
            FileBytes palette;
            ReadScreenFile(files.screens[i].c_str(), &screen);
            LoadPalette(files.screens[i].c_str(), &palette);
            const uint8_t* rows[kPictureHeight];
            for (int32_t y = 0; y < kPictureHeight; ++y)
                rows[y] = pens[i].data() + y * kPictureWidth;
            IndexedRows png{kPictureWidth, kPictureHeight, rows, palettes[i].data(), 16, {0, 0}};
            std::string error;
            if (!WriteIndexedPng(sink, png, &error)) state.SkipWithError(error.c_str());
            std::free(screen.data);
            std::free(palette.data);
        }
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Seconds per file of a finished benchmark run.
void Keep(const std::string& name, double seconds) { gPerFile[name] = seconds; }

class KeepTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0)
                Keep(run.benchmark_name(),
                     run.GetAdjustedRealTime() /
                         (run.time_unit == benchmark::kMillisecond ? 1e3 : 1e9) / kFiles);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int cores = Cores();
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_Tool/native/jobs:1", BM_Tool, std::vector<std::string>{}, 1,
                                 false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Tool/native/jobs:cores", BM_Tool, std::vector<std::string>{},
                                 cores, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Tool/thumbnail256/jobs:1", BM_Tool,
                                 std::vector<std::string>{"--thumbnail", "256"}, 1, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Tool/native-replacing/jobs:1", BM_Tool,
                                 std::vector<std::string>{}, 1, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    KeepTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double floor = gPerFile["BM_Floor/iterations:3"];
    double serial = gPerFile["BM_Tool/native/jobs:1/iterations:3/real_time"];
    double parallel = gPerFile["BM_Tool/native/jobs:cores/iterations:3/real_time"];
    double thumbnail = gPerFile["BM_Tool/thumbnail256/jobs:1/iterations:3/real_time"];
    double replacing = gPerFile["BM_Tool/native-replacing/jobs:1/iterations:3/real_time"];
    if (floor > 0 && serial > 0 && parallel > 0 && thumbnail > 0) {
        std::printf(
            "\nPer file: floor %.1f us, tool %.1f us (jobs 1), %.1f us (jobs %d), "
            "thumbnail 256 %.1f us (jobs 1)\n",
            floor * 1e6, serial * 1e6, parallel * 1e6, cores, thumbnail * 1e6);
        std::printf("tool / floor: %.2f (aim 1.3 or less)\n", serial / floor);
        std::printf("jobs %d / jobs 1 rate: %.2f = %.2f x cores (aim 0.7 or more)\n", cores,
                    serial / parallel, serial / parallel / cores);
        std::printf("thumbnail 256 / native: %.2f\n", thumbnail / serial);
        if (replacing > 0)
            std::printf("replacing earlier pictures / writing new ones: %.2f\n",
                        replacing / serial);
    }
    benchmark::Shutdown();
    return 0;
}
