// The floor of writing the render command's outputs of many disk images on
// every core: the same folders made and the same files written, through the
// same calls as the command makes for a new output (the game's folder made
// before its first picture, the output looked up, an unnamed file opened in
// its folder, written and linked under its name), with nothing read and
// nothing decoded.
//   output_floor FOLDER GAMES FILES BYTES THREADS [PASSES]
// writes FOLDER/gNNNNN/PICn.png, FILES files of BYTES bytes for each of GAMES
// games, each game's folder made before its first file, with one thread and
// then with THREADS threads, PASSES times (3 unless given), FOLDER emptied
// before each run; and prints each run's seconds and each pass's speed-up.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

bool WriteGame(const std::string& folder, int game, int files, const std::vector<char>& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "/g%05d", game);
    std::string gameFolder = folder + name;
    for (int f = 0; f < files; ++f) {
        std::string path = gameFolder + "/PIC" + std::to_string(f) + ".png";
        if (f == 0 && mkdir(gameFolder.c_str(), 0777) != 0) return false;
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 || errno != ENOENT) return false;
        int descriptor = open(gameFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor < 0) return false;
        bool ok = write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        std::string self = "/proc/self/fd/" + std::to_string(descriptor);
        ok = ok && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        close(descriptor);
        if (!ok) return false;
    }
    return true;
}

// Seconds to write every game on `threads` threads.
double Run(const std::string& folder, int games, int files, const std::vector<char>& bytes,
           int threads) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int game; (game = next++) < games;)
                if (!WriteGame(folder, game, files, bytes)) failed = true;
        });
    for (std::thread& worker : workers) worker.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed) {
        std::perror("a write failed");
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: %s FOLDER GAMES FILES BYTES THREADS [PASSES]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    int games = std::atoi(argv[2]);
    int files = std::atoi(argv[3]);
    std::vector<char> bytes(size_t(std::atol(argv[4])), 'x');
    int threads = std::max(1, std::atoi(argv[5]));
    int passes = argc == 7 ? std::max(1, std::atoi(argv[6])) : 3;
    for (int pass = 0; pass < passes; ++pass) {
        double one = Run(folder, games, files, bytes, 1);
        double every = Run(folder, games, files, bytes, threads);
        std::printf("pass %d: 1 thread %.3f s, %d threads %.3f s, speed-up %.2f\n", pass + 1, one,
                    threads, every, one / every);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
