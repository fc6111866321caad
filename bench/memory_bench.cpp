// The render command's peak memory as the number of jobs grows, on pictures
// so large (--size 16384x16384: 134 MB of rows each) that their buffers are
// what it holds: the bytes in flight across jobs are capped, so that the peak
// at -j 8 stays within 2.5 times that at -j 1, where it would otherwise grow
// with the jobs (about 1.1 GB at -j 8). Each run's peak is its maximum
// resident set, from wait4(); BM_PeakMemory/8 also shows it over /1's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kScreens = 8;
constexpr const char* kLargestSize = "16384x16384";

// The screens, noisy so that each picture is as costly as any.
const TempDir& Screens() {
    static const TempDir dir;
    if (!fs::exists(dir.path() / "in")) {
        fs::create_directory(dir.path() / "in");
        for (int i = 0; i < kScreens; ++i)
            dir.Write("in/" + std::to_string(i) + ".scr", NoisyScreenImage());
    }
    return dir;
}

// Renders every screen with `jobs` jobs into a fresh folder; returns the
// run's maximum resident set in bytes, or 0 when it failed.
double PeakOfRun(int jobs) {
    const TempDir& dir = Screens();
    std::string out = dir.File("out");
    fs::remove_all(out);
    std::vector<std::string> arguments = {
        QPV_RENDER_TOOL, "--quiet",   "--jobs", std::to_string(jobs), "--size", kLargestSize,
        "--recursive",   "--out-dir", out,      dir.File("in")};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, QPV_RENDER_TOOL, nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return double(usage.ru_maxrss) * 1024;  // Linux gives kilobytes
}

double gPeakOfOneJob = 0;

void BM_PeakMemory(benchmark::State& state) {
    int jobs = int(state.range(0));
    double peak = 0;
    for (auto _ : state) {
        peak = PeakOfRun(jobs);
        if (peak == 0) state.SkipWithError("the render command failed");
    }
    if (jobs == 1) gPeakOfOneJob = peak;
    state.counters["peak_MB"] = peak / 1e6;
    if (jobs > 1 && gPeakOfOneJob > 0) state.counters["over_one_job"] = peak / gPeakOfOneJob;
}
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
