// The render command on a collection of 2,000 picture-like screen files (raw
// and compressed, in every mode, half of them with palette files), run as the
// program it is, beside the floor of the same work: reading the same files and
// writing files of the same sizes as the command writes, through the same safe
// replacement, with nothing else, in one thread. Beside them, the PNG encoding
// of the same pictures on its own, and -j1 against every core, paired within
// each iteration. The last lines give the ratios of one run: the tool per file
// over the floor, the encoder's share of the tool, the cores' speed-up, and
// thumbnails over native pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "system/output_file.h"
#include "png/png_file.h"
#include "viewer/picture_state.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 2000;

// The collection, written once: even files raw after a disk header, odd ones
// compressed; files 0, 1, 4, 5... with a palette file in mode i % 3, the others
// drawn in the built-in palette. Each file's picture is another scene.
struct Collection {
    Collection() {
        fs::create_directory(dir.path() / "in");
        for (int i = 0; i < kFiles; ++i) {
            Bytes image = RealScreenImage(i % 4 < 2 ? i % 3 : 1, unsigned(i));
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

// Per-file times in seconds, kept for the ratios, and the paired speed-up.
std::map<std::string, double> gPerFile;
double gPairedSpeedup = 0;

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

// The pixels and colours of every file as the tool draws them, drawn
// beforehand, so that a benchmark of encoding counts nothing else.
struct Drawn {
    std::vector<std::vector<uint8_t>> pens;
    std::vector<std::vector<PngColour>> palettes;
};

const Drawn& Pictures() {
    static const Drawn drawn = [] {
        Drawn pictures;
        PictureState picture{};
        for (const std::string& screen : Files().screens) {
            OpenPictureFrom(&picture, PathSource(screen.c_str()));
            std::vector<uint8_t> rows(size_t(kPictureWidth) * kPictureHeight);
            for (int32_t y = 0; y < kPictureHeight; ++y)
                std::copy_n(BitmapRow(picture.bitmap, unsigned(y)), kPictureWidth,
                            rows.begin() + y * kPictureWidth);
            pictures.pens.push_back(rows);
            std::vector<PngColour> colours;
            for (int i = 0; i < 16; ++i) {
                RGBQUAD c = BitmapColours(picture.bitmap)[i];
                colours.push_back(PngColour{c.rgbRed, c.rgbGreen, c.rgbBlue});
            }
            pictures.palettes.push_back(colours);
        }
        ReleasePictureStateOf(&picture);
        return pictures;
    }();
    return drawn;
}

// The native pictures the tool writes, by input, taken from one run of it.
const std::vector<Bytes>& Outputs() {
    static const std::vector<Bytes> outputs = [] {
        std::vector<Bytes> written;
        std::string out = Files().dir.File("made");
        fs::create_directory(out);
        if (RunTool({"--jobs", "1"}, out) != 0) return written;
        for (const std::string& screen : Files().screens) {
            Bytes bytes = ReadFileBytes(out + "/" + fs::path(screen).stem().string() + ".png");
            if (bytes.empty()) break;
            written.push_back(bytes);
        }
        fs::remove_all(out);
        return written;
    }();
    return outputs;
}

// The floor: each screen file and its palette file read as the open reads
// them, and a file of the tool's output's size written through the same safe
// replacement (a new file beside the target, then a rename), in one thread.
void BM_Floor(benchmark::State& state) {
    const Collection& files = Files();
    const std::vector<Bytes>& outputs = Outputs();
    if (outputs.size() != files.screens.size()) {
        state.SkipWithError("the render command failed");
        return;
    }
    std::string out = files.dir.File("floor");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directory(out);
        state.ResumeTiming();
        for (size_t i = 0; i < files.screens.size(); ++i) {
            FileBytes screen;
            FileBytes palette;
            ReadScreenFile(files.screens[i].c_str(), &screen);
            LoadPalette(files.screens[i].c_str(), &palette);
            OutputTarget target{};
            target.path = out + "/PIC" + std::to_string(i) + ".png";
            const Bytes& bytes = outputs[i];
            std::string error;
            int written = ReplaceOutputFile(
                target,
                [&](std::FILE* stream, std::string*) {
                    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
                },
                &error);
            if (!written) state.SkipWithError(error.c_str());
            std::free(screen.data);
            std::free(palette.data);
        }
    }
    fs::remove_all(out);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The encoder on its own: the same pictures, already drawn, written as the
// tool writes them, to /dev/null.
void BM_Encode(benchmark::State& state) {
    const Drawn& pictures = Pictures();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        for (size_t i = 0; i < pictures.pens.size(); ++i) {
            const uint8_t* rows[kPictureHeight];
            for (int32_t y = 0; y < kPictureHeight; ++y)
                rows[y] = pictures.pens[i].data() + y * kPictureWidth;
            IndexedRows png{kPictureWidth, kPictureHeight, rows, pictures.palettes[i].data(), 16,
                            {5670, 2835}};
            std::string error;
            if (!WriteIndexedPng(sink, png, &error)) state.SkipWithError(error.c_str());
        }
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// -j1 and every core, one after the other within each iteration, so that both
// meet the same load of the machine; their speed-up is a counter.
void BM_Jobs(benchmark::State& state) {
    std::string out = Files().dir.File("jobs");
    double serial = 0;
    double parallel = 0;
    for (auto _ : state) {
        for (int jobs : {1, Cores()}) {
            state.PauseTiming();
            fs::remove_all(out);
            fs::create_directory(out);
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            if (RunTool({"--jobs", std::to_string(jobs)}, out) != 0) {
                state.SkipWithError("the render command failed");
                return;
            }
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            (jobs == 1 ? serial : parallel) += took.count();
        }
    }
    fs::remove_all(out);
    state.counters["jobs1_ms"] = serial / double(state.iterations()) * 1e3;
    state.counters["all_ms"] = parallel / double(state.iterations()) * 1e3;
    state.counters["speedup"] = serial / parallel;
    state.counters["per_core"] = serial / parallel / Cores();
    gPairedSpeedup = serial / parallel;
    state.SetLabel("jobs 1 and " + std::to_string(Cores()) + ", paired");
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
    auto ms = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    };
    benchmark::RegisterBenchmark("BM_Floor", BM_Floor)->Apply(ms);
    benchmark::RegisterBenchmark("BM_Encode", BM_Encode)->Apply(ms);
    benchmark::RegisterBenchmark("BM_Tool/native/jobs:1", BM_Tool, std::vector<std::string>{}, 1,
                                 false)
        ->Apply(ms);
    benchmark::RegisterBenchmark("BM_Tool/thumbnail256/jobs:1", BM_Tool,
                                 std::vector<std::string>{"--thumbnail", "256"}, 1, false)
        ->Apply(ms);
    benchmark::RegisterBenchmark("BM_Tool/native-replacing/jobs:1", BM_Tool,
                                 std::vector<std::string>{}, 1, true)
        ->Apply(ms);
    benchmark::RegisterBenchmark("BM_Jobs/native", BM_Jobs)->Apply(ms);
    KeepTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double floor = gPerFile["BM_Floor/iterations:3/real_time"];
    double encode = gPerFile["BM_Encode/iterations:3/real_time"];
    double serial = gPerFile["BM_Tool/native/jobs:1/iterations:3/real_time"];
    double thumbnail = gPerFile["BM_Tool/thumbnail256/jobs:1/iterations:3/real_time"];
    double replacing = gPerFile["BM_Tool/native-replacing/jobs:1/iterations:3/real_time"];
    if (floor > 0 && encode > 0 && serial > 0 && thumbnail > 0) {
        std::printf(
            "\nPer file: floor %.1f us, encoding %.1f us, tool %.1f us (jobs 1), "
            "thumbnail 256 %.1f us (jobs 1)\n",
            floor * 1e6, encode * 1e6, serial * 1e6, thumbnail * 1e6);
        std::printf("tool / floor: %.2f\n", serial / floor);
        std::printf("encoding / tool: %.2f\n", encode / serial);
        std::printf("thumbnail 256 / native: %.2f\n", thumbnail / serial);
        if (replacing > 0)
            std::printf("replacing earlier pictures / writing new ones: %.2f\n",
                        replacing / serial);
    }
    if (gPairedSpeedup > 0)
        std::printf("jobs %d / jobs 1 rate, paired: %.2f = %.2f x cores (aim 0.8 or more)\n", cores,
                    gPairedSpeedup, gPairedSpeedup / cores);
    benchmark::Shutdown();
    return 0;
}
