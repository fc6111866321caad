#include "render_command/options.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "render/picture_scale.h"

namespace {

// The most parallel jobs.
constexpr int kMaxJobs = 1024;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
    return kExitUsage;
}

// A whole number from `low` to `high` in `text`, or -1.
long ParseNumber(const char* text, long low, long high) {
    long value = 0;
    if (*text == '\0') return -1;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        if (value > high) return -1;
    }
    return value < low ? -1 : value;
}

// "WxH" with each side within the --size range.
bool ParseSize(const char* text, int32_t* width, int32_t* height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string across(text, x);
    long w = ParseNumber(across.c_str(), kMinScaledSide, kMaxScaledSide);
    long h = ParseNumber(x + 1, kMinScaledSide, kMaxScaledSide);
    if (w < 0 || h < 0) return false;
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

int DefaultJobs() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min<unsigned>(cores, kMaxJobs));
}

// Checks the combination of options, once all are read.
int CheckOptions(const Options& options, bool sized, bool jobsGiven) {
    if (options.help || options.version) return kExitOk;
    if (options.list) {
        if (options.info || options.mode >= 0 || sized || options.outDir != nullptr ||
            options.recursive || jobsGiven)
            return UsageError("--list writes no pictures: it takes disk images alone");
        if (options.paths.empty()) return UsageError("no disk images given");
        return kExitOk;
    }
    if (options.info) {
        if (options.mode >= 0 || sized || options.outDir != nullptr || jobsGiven)
            return UsageError("--info writes no pictures: it takes only --recursive");
        if (options.paths.empty()) return UsageError("no screen files given");
        return kExitOk;
    }
    if (options.outDir != nullptr && options.paths.empty())
        return UsageError("no screen files given");
    if (options.outDir == nullptr && (options.recursive || jobsGiven))
        return UsageError("--recursive and --jobs need --out-dir");
    if (options.outDir == nullptr && options.paths.size() != 2)
        return UsageError("give one screen file and one output file, or --out-dir");
    return kExitOk;
}

}  // namespace

int ParseArguments(int argc, char** argv, Options* options) {
    *options =
        Options{-1, kNative, 0, 0, nullptr, false, DefaultJobs(), false, false, false, false, {}};
    bool optionsEnded = false;
    bool sized = false;
    bool jobsGiven = false;
    auto is = [](const char* argument, const char* name, const char* shortName = nullptr) {
        return std::strcmp(argument, name) == 0 ||
               (shortName != nullptr && std::strcmp(argument, shortName) == 0);
    };
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
            options->paths.push_back(argument);
        } else if (is(argument, "--")) {
            optionsEnded = true;
        } else if (is(argument, "--help", "-h")) {
            options->help = true;
        } else if (is(argument, "--version")) {
            options->version = true;
        } else if (is(argument, "--info")) {
            options->info = true;
        } else if (is(argument, "--list")) {
            options->list = true;
        } else if (is(argument, "--recursive", "-r")) {
            options->recursive = true;
        } else if (is(argument, "--mode")) {
            long mode = value != nullptr ? ParseNumber(value, 0, 2) : -1;
            if (mode < 0) return UsageError("--mode needs 0, 1 or 2");
            options->mode = int(mode);
            ++i;
        } else if (is(argument, "--size")) {
            if (sized) return UsageError("give one --size or --thumbnail");
            if (value == nullptr || !ParseSize(value, &options->width, &options->height))
                return UsageError("--size needs WxH, each from 1 to 16384");
            options->kind = kStretched;
            sized = true;
            ++i;
        } else if (is(argument, "--thumbnail")) {
            if (sized) return UsageError("give one --size or --thumbnail");
            long side =
                value != nullptr ? ParseNumber(value, kMinThumbnailSide, kMaxThumbnailSide) : -1;
            if (side < 0) return UsageError("--thumbnail needs a size from 16 to 1024");
            options->kind = kThumbnail;
            options->width = int32_t(side);
            options->height = ThumbnailHeight(int32_t(side));
            sized = true;
            ++i;
        } else if (is(argument, "--jobs", "-j")) {
            long jobs = value != nullptr ? ParseNumber(value, 1, kMaxJobs) : -1;
            if (jobs < 0) return UsageError("--jobs needs a number from 1 to 1024");
            options->jobs = int(jobs);
            jobsGiven = true;
            ++i;
        } else if (is(argument, "--out-dir")) {
            if (value == nullptr) return UsageError("--out-dir needs a folder");
            options->outDir = value;
            ++i;
        } else {
            return UsageError(std::string("unknown option ") + argument);
        }
    }
    return CheckOptions(*options, sized, jobsGiven);
}

const char* const kUsage =
    "Usage: quorvel-render [--mode 0|1|2] SCREEN_FILE OUTPUT.png\n"
    "       quorvel-render [--mode 0|1|2] --out-dir DIR SCREEN_FILE...\n"
    "       quorvel-render [--mode 0|1|2] [--size WxH | --thumbnail N] INPUT OUTPUT.png\n"
    "       quorvel-render [--mode 0|1|2] [--size WxH | --thumbnail N] [--recursive]\n"
    "                      [--jobs N] --out-dir DIR INPUT...\n"
    "       quorvel-render --info [--recursive] INPUT...\n"
    "       quorvel-render --list DISK_IMAGE...\n"
    "       quorvel-render --version | --help\n"
    "\n"
    "Writes each screen file as the viewer shows it, with the palette file beside\n"
    "it (same name, extension \"pal\") or the built-in palette: a 640 x 200 indexed\n"
    "PNG with 16 colours, whose pixels are marked as twice as tall as wide.\n"
    "\n"
    "An INPUT is a screen file; a CPC disk image (standard or extended, known by\n"
    "its signature whatever its name), which stands for its screen files (extension\n"
    "SCR) as a folder does, with the palette file NAME.PAL of the same user on\n"
    "the same disk; or IMAGE/NAME.EXT (user 0) or IMAGE/U/NAME.EXT (user U), one\n"
    "file of an image, of any extension. With one output, a disk image gives its\n"
    "first screen file.\n"
    "\n"
    "  --mode N         then choose screen mode N as View > Mode does: it takes\n"
    "                   effect with the built-in palette only, a palette file\n"
    "                   fixes the mode\n"
    "  --size WxH       stretch the picture to exactly W x H pixels (1 to 16384\n"
    "                   each) as the viewer's window does; --size 640x400 is the\n"
    "                   CPC's own shape, with every line doubled\n"
    "  --thumbnail N    a thumbnail in 8-bit RGB whose longer side is N pixels (16\n"
    "                   to 1024), in the 640:400 shape, each pixel the average of\n"
    "                   the area it covers (N = 128 gives 128 x 80)\n"
    "  --out-dir DIR    write DIR/NAME.png for every screen file, NAME being its\n"
    "                   file name without the extension, and DIR/GAME/NAME.png\n"
    "                   (DIR/GAME/U/NAME.png for user U) for the screen files of\n"
    "                   the disk image GAME.dsk; it goes on past a file that fails,\n"
    "                   and two files of the same output are an error\n"
    "  -r, --recursive  take folders among the inputs: every regular file inside\n"
    "                   whose name ends in .scr (any case) goes to DIR/ + its path\n"
    "                   in the folder, with .png for its extension, and every disk\n"
    "                   image whose name ends in .dsk (any case) is taken as its\n"
    "                   folder; links to folders are not followed\n"
    "  -j, --jobs N     render N files at a time (default: the number of cores)\n"
    "  --info           write one JSON object a line for each screen file (file,\n"
    "                   size, header, body, palette, mode), and no pictures\n"
    "  --list           write one JSON object a line for each file on the disk\n"
    "                   images (image, user, name, size, header, screen)\n"
    "  --version        show the version\n"
    "  --help           show this help\n"
    "\n"
    "With --out-dir a line \"N written, M failed\" ends the run, and while many\n"
    "files are rendered to a terminal a progress line is shown.\n"
    "\n"
    "Exit status: 0 when every picture was written, 1 when any file failed, 2 for\n"
    "a wrong command line.\n";
