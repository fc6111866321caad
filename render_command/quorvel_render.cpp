// quorvel-render: writes screen files as PNG pictures, exactly as the viewer
// shows them. Each file goes through the viewer's own open (the palette file
// beside it, or the built-in palette, choosing the mode), then optionally the
// View > Mode command; the 640 x 200 bitmap is written as an indexed PNG with
// its 16 colours, stretched to a size as the window stretches it, or made into
// a thumbnail. Screen files are loose, or files of disk images, whose bytes
// and palette file's bytes the viewer's open takes from memory. Many files are
// rendered on all cores; --info describes files instead, and --list the files
// of disk images.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "render/indexed_bitmap.h"
#include "render_command/disk_listing.h"
#include "render_command/first_readable.h"
#include "render_command/info_json.h"
#include "render_command/output_file.h"
#include "render/picture_scale.h"
#include "render_command/png_file.h"
#include "render_command/render_inputs.h"
#include "qpv_version.h"
#include "viewer/picture_state.h"

namespace {

constexpr const char* kProgram = "quorvel-render";

// Exit statuses: every file written; some file failed; the command line was
// wrong.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The bitmap declares 16 colours (its pens 0 to 15).
constexpr int kPictureColours = 16;

// Pixels per metre of 72 pixels per inch; the CPC's pixels are twice as tall
// as they are wide.
constexpr uint32_t kPixelsPerMetre = 2835;
constexpr PixelDensity kNativeDensity = {2 * kPixelsPerMetre, kPixelsPerMetre};
constexpr PixelDensity kSquareDensity = {kPixelsPerMetre, kPixelsPerMetre};

// The most parallel jobs.
constexpr int kMaxJobs = 1024;

// A progress line is shown for runs of more files than this.
constexpr size_t kFewFiles = 5;

constexpr const char* kUsage =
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
    "first screen file that can be read.\n"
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

// What the pictures are made into.
enum OutputKind { kNative, kStretched, kThumbnail };

struct Options {
    int mode;  // -1: the mode the open chose
    OutputKind kind;
    int32_t width;  // kStretched: the size; kThumbnail: width is the longer side
    int32_t height;
    const char* outDir;  // null: one screen file and one output file
    bool recursive;
    int jobs;
    bool info;
    bool list;
    bool help;
    bool version;
    std::vector<const char*> paths;
};

// The messages of a run: whole lines on standard error, and the progress line
// redrawn beneath them on a terminal. The lines of each picture are kept until
// those of every picture before it are out, so that they come in the order of
// the inputs however many pictures are rendered at a time.
struct Reporter {
    std::mutex lock;
    bool progress;  // a progress line is drawn
    bool drawn;     // and is on the screen now
    size_t total;
    size_t done;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDraw;
    std::vector<std::vector<std::string>> lines;  // each picture's, until written
    std::vector<bool> finished;
    size_t written;  // the pictures whose lines are out
};

Reporter gReporter;

// The lines of the picture this thread renders, or null outside a picture.
thread_local std::vector<std::string>* tPictureLines = nullptr;

// Clears the progress line, if one is on the screen; the lock is held.
void ClearProgress() {
    if (!gReporter.drawn) return;
    std::fputs("\r\033[K", stderr);
    gReporter.drawn = false;
}

void DrawProgress() {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - gReporter.start).count();
    double rate = seconds > 0 ? double(gReporter.done) / seconds : 0;
    size_t left = gReporter.total - gReporter.done;
    long remaining = rate > 0 ? long(double(left) / rate + 0.5) : 0;
    std::fprintf(stderr, "\r%zu/%zu files, %.0f files/s, %ld:%02ld left\033[K", gReporter.done,
                 gReporter.total, rate, remaining / 60, remaining % 60);
    gReporter.drawn = true;
}

void WriteLine(const std::string& line) {
    ClearProgress();
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Report(const std::string& line) {
    if (tPictureLines != nullptr) {
        tPictureLines->push_back(line);
        return;
    }
    std::lock_guard<std::mutex> hold(gReporter.lock);
    WriteLine(line);
    std::fflush(stderr);
}

// Sets up the lines of `count` pictures.
void StartPictures(size_t count, bool progress) {
    gReporter.total = count;
    gReporter.done = 0;
    gReporter.progress = progress;
    gReporter.start = std::chrono::steady_clock::now();
    gReporter.lines.assign(count, {});
    gReporter.finished.assign(count, false);
    gReporter.written = 0;
}

// Counts picture `index` as done, writes the lines that are due and redraws
// the progress line now and then.
void PictureDone(size_t index) {
    std::lock_guard<std::mutex> hold(gReporter.lock);
    gReporter.finished[index] = true;
    for (; gReporter.written < gReporter.total && gReporter.finished[gReporter.written];
         ++gReporter.written) {
        for (const std::string& line : gReporter.lines[gReporter.written]) WriteLine(line);
        gReporter.lines[gReporter.written].clear();
    }
    ++gReporter.done;
    if (!gReporter.progress) return;
    auto now = std::chrono::steady_clock::now();
    if (gReporter.done < gReporter.total &&
        now - gReporter.lastDraw < std::chrono::milliseconds(100))
        return;
    gReporter.lastDraw = now;
    DrawProgress();
    std::fflush(stderr);
}

void Fail(const std::string& path, const std::string& reason) {
    Report(std::string(kProgram) + ": " + Printable(path) + ": " + reason);
}

void Warn(const std::string& path, const std::string& reason) {
    Report(std::string(kProgram) + ": warning: " + Printable(path) + ": " + reason);
}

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

// Reads the command line into `options`. Returns kExitOk, or kExitUsage after
// saying what is wrong.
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

// Why a file could not be read, from what the read found.
std::string ReadFailure(const FileFacts& facts) { return FileReadFailure(facts.error); }

// Why the palette file of `input` was not used, or "" when there is none or
// it was read. A dangling link beside a loose file reads as a missing file, but
// was meant to name one.
std::string PaletteFailure(const RenderInput& input, const InputSource& held,
                           const FileFacts& facts) {
    if (input.disk != nullptr) return held.paletteError;
    if (facts.error == 0) return "";
    if (facts.error == ENOENT) {
        struct stat status;
        if (lstat(PalettePath(input.path).c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return "";
        return "a symbolic link to no file";
    }
    return ReadFailure(facts);
}

// Why the output folder cannot be used.
std::string FolderFailure(int error) {
    if (error == ENOENT || error == ENOTDIR) return "no such folder";
    if (error == ENAMETOOLONG) return "name too long";
    return std::strerror(error);
}

// Opens `input` into `state` as the viewer does and applies the mode command
// if one was given. Says what failed and returns 0, or returns 1.
int OpenInput(PictureState* state, const RenderInput& input, int mode) {
    InputSource held;
    std::string error;
    if (!PrepareSource(input, &held, &error)) {
        Fail(input.shown, error);
        return 0;
    }
    OpenPictureFrom(state, held.source);
    // A failed open keeps the previous picture's bitmap; only the screen image
    // tells whether this file was loaded.
    if (state->screenImage == nullptr) {
        Fail(input.shown, ReadFailure(state->screenFacts));
        return 0;
    }
    // The picture is still written, in the built-in palette, as the viewer
    // shows it; but the colours are not the ones asked for.
    std::string paletteFailure = PaletteFailure(input, held, state->paletteFacts);
    if (!paletteFailure.empty())
        Warn(held.paletteShown, paletteFailure + "; the built-in palette is used");
    if (state->bitmap == nullptr) {
        Fail(input.shown, "out of memory for the picture");
        return 0;
    }
    if (mode >= 0) SetViewModeOf(state, mode);
    return 1;
}

// Writes the picture in the form `options` ask for, in place of `target`.
int WritePictureFile(const IndexedBitmap* bitmap, const Options& options,
                     const OutputTarget& target, std::string* error) {
    const RGBQUAD* table = BitmapColours(bitmap);
    PngColour palette[kPictureColours];
    for (int i = 0; i < kPictureColours; ++i)
        palette[i] = PngColour{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
    std::vector<const uint8_t*> rows;
    if (options.kind == kThumbnail) {
        RgbPicture thumbnail = MakeThumbnail(bitmap, options.width);
        for (int32_t y = 0; y < thumbnail.height; ++y)
            rows.push_back(thumbnail.pixels.data() + size_t(y) * size_t(thumbnail.width) * 3);
        RgbRows picture{uint32_t(thumbnail.width), uint32_t(thumbnail.height), rows.data(),
                        kSquareDensity};
        return ReplaceFile(
            target,
            [&](std::FILE* stream, std::string* reason) {
                return WriteRgbPng(stream, picture, reason);
            },
            error);
    }
    IndexedRows picture{kPictureWidth, kPictureHeight,  nullptr,
                        palette,       kPictureColours, kNativeDensity};
    ScaledPens stretched;
    if (options.kind == kStretched) {
        stretched = StretchPens(bitmap, options.width, options.height);
        for (int32_t row : stretched.rowOf) rows.push_back(stretched.rows[size_t(row)].data());
        picture.width = uint32_t(options.width);
        picture.height = uint32_t(options.height);
        picture.density = kSquareDensity;
    } else {
        for (int32_t y = 0; y < kPictureHeight; ++y) rows.push_back(BitmapRow(bitmap, unsigned(y)));
    }
    picture.rows = rows.data();
    return ReplaceFile(
        target,
        [&](std::FILE* stream, std::string* reason) {
            return WriteIndexedPng(stream, picture, reason);
        },
        error);
}

// Creates the folders of `output` below `outDir` that do not exist yet.
int CreateFolders(const std::string& outDir, const std::string& relative, std::string* error) {
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        std::string folder = outDir + "/" + relative.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) == 0) continue;
        int reason = errno;
        struct stat status;
        if (reason == EEXIST) {
            if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
            reason = ENOTDIR;
        }
        *error = "cannot create the folder " + Printable(folder) + ": " + std::strerror(reason);
        return 0;
    }
    return 1;
}

// One picture of the run: opened into `state` and written to `output`.
int RenderInputFile(PictureState* state, const RenderInput& input, const std::string& output,
                    const Options& options, const InputFiles& inputs) {
    std::string error;
    if (options.outDir != nullptr && !CreateFolders(options.outDir, input.output, &error)) {
        Fail(output, error);
        return 0;
    }
    OutputTarget target;
    if (!CheckOutput(output, inputs, &target, &error)) {
        Fail(output, error);
        return 0;
    }
    if (!OpenInput(state, input, options.mode)) return 0;
    if (!WritePictureFile(state->bitmap, options, target, &error)) {
        Fail(output, error);
        return 0;
    }
    return 1;
}

// A picture of the run and where it goes, decided before any is written. A
// picture whose output an earlier one has is not written: `owner` is that one.
struct Job {
    RenderInput* input;
    std::string output;
    const RenderInput* owner;
};

// Renders a job; says what failed and returns 0, or returns 1.
int RunJob(PictureState* state, const Job& job, const Options& options, const InputFiles& inputs) {
    if (job.owner != nullptr) {
        Fail(job.input->shown, "same output name as " + Printable(job.owner->shown) + " (" +
                                   Printable(job.output) + ")");
        return 0;
    }
    return RenderInputFile(state, *job.input, job.output, options, inputs);
}

// Renders the jobs on `options.jobs` threads, each with its own picture
// state; returns how many failed.
size_t RunJobs(const std::vector<Job>& jobs, const Options& options, const InputFiles& inputs) {
    std::atomic<size_t> next{0};
    std::atomic<size_t> failed{0};
    auto work = [&] {
        PictureState state{};
        for (size_t i = next++; i < jobs.size(); i = next++) {
            tPictureLines = &gReporter.lines[i];
            if (!RunJob(&state, jobs[i], options, inputs)) ++failed;
            // A disk image's bytes go once its last file is done.
            jobs[i].input->disk.reset();
            tPictureLines = nullptr;
            PictureDone(i);
        }
        ReleasePictureStateOf(&state);
    };
    size_t threads = std::min<size_t>(size_t(options.jobs), jobs.size());
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return failed;
}

// Every screen file of the run and the palette file beside it, and every disk
// image: no output may replace one of them, whatever name it is given.
InputFiles RunInputs(const std::vector<RenderInput>& found) {
    InputFiles inputs;
    const DiskInput* lastDisk = nullptr;
    for (const RenderInput& input : found) {
        if (input.disk != nullptr) {
            // An image's files are found together.
            if (input.disk.get() != lastDisk) AddInputFile(&inputs, input.disk->path, "disk image");
            lastDisk = input.disk.get();
            continue;
        }
        AddInputFile(&inputs, input.path, "screen file");
        AddInputFile(&inputs, PalettePath(input.path), "palette file");
    }
    return inputs;
}

int Render(const Options& options) {
    size_t failed = 0;
    FailureSink fail = [&](const std::string& name, const std::string& reason) {
        Fail(name, reason);
        ++failed;
    };
    if (options.outDir != nullptr) {
        struct stat folder;
        if (stat(options.outDir, &folder) != 0) {
            Fail(options.outDir, FolderFailure(errno));
            return kExitFailed;
        }
        if (!S_ISDIR(folder.st_mode)) {
            Fail(options.outDir, "not a folder");
            return kExitFailed;
        }
    }
    std::vector<const char*> screens = options.paths;
    if (options.outDir == nullptr) screens.resize(1);
    std::vector<RenderInput> found = FindInputs(screens, options.recursive, fail);
    if (options.outDir == nullptr) {
        // One output: a disk image gives its first readable screen file.
        if (found.empty()) {
            if (failed == 0) Fail(screens[0], "no screen files on the disk image");
            return kExitFailed;
        }
        KeepFirstReadable(&found);
    }
    InputFiles inputs = RunInputs(found);

    // Each output belongs to the first input that has it, whether or not that
    // input could be written; a later one would overwrite it.
    std::vector<Job> jobs;
    std::map<std::string, const RenderInput*> owners;
    for (RenderInput& input : found) {
        if (options.outDir == nullptr) {
            jobs.push_back(Job{&input, options.paths[1], nullptr});
            continue;
        }
        std::string output = std::string(options.outDir) + "/" + input.output;
        auto [owner, isFirst] = owners.emplace(input.output, &input);
        jobs.push_back(Job{&input, output, isFirst ? nullptr : owner->second});
    }

    StartPictures(jobs.size(), options.outDir != nullptr && jobs.size() > kFewFiles && isatty(2));
    size_t jobFailures = RunJobs(jobs, options, inputs);
    {
        std::lock_guard<std::mutex> hold(gReporter.lock);
        ClearProgress();
        std::fflush(stderr);
    }
    failed += jobFailures;
    if (options.outDir != nullptr)
        std::printf("%zu written, %zu failed\n", jobs.size() - jobFailures, failed);
    return failed == 0 ? kExitOk : kExitFailed;
}

// The --info line of `input`, or its error line through `fail`.
void DescribeInput(PictureState* state, const RenderInput& input, const FailureSink& fail) {
    InputSource held;
    std::string error;
    if (!PrepareSource(input, &held, &error)) {
        fail(input.shown, error);
        return;
    }
    if (!LoadPictureFrom(state, held.source)) {
        fail(input.shown, ReadFailure(state->screenFacts));
        return;
    }
    const uint8_t* data = state->screenFileData;
    int32_t size = state->screenFileSize;
    bool header = HasDiskHeader(data, size);
    int32_t offset = header ? kDiskHeaderSize : 0;
    PictureInfo info{input.shown,
                     state->screenFacts.size,
                     header,
                     DecodesAsBlocks(data + offset, size - offset),
                     IsBuiltInPalette(state->currentPalette) ? "" : held.paletteShown,
                     PaletteFailure(input, held, state->paletteFacts),
                     state->mode};
    std::printf("%s\n", InfoJson(info).c_str());
}

// --info: one JSON line for each screen file; nothing is written.
int Describe(const Options& options) {
    int status = kExitOk;
    FailureSink fail = [&](const std::string& name, const std::string& reason) {
        std::printf("%s\n", InfoErrorJson(name, reason).c_str());
        status = kExitFailed;
    };
    std::vector<RenderInput> found = FindInputs(options.paths, options.recursive, fail);
    PictureState state{};
    for (RenderInput& input : found) {
        DescribeInput(&state, input, fail);
        // A disk image's bytes go once its last file is done.
        input.disk.reset();
    }
    ReleasePictureStateOf(&state);
    return status;
}

// --list: one JSON line for each file of each disk image; an image that
// cannot be read, or a file of one, is a line with its error, and the run's
// status is then 1.
int List(const Options& options) {
    int status = kExitOk;
    for (const char* path : options.paths) {
        std::vector<uint8_t> bytes;
        DiskImage image;
        std::string error;
        if (!ReadDiskImageFile(path, &bytes, &image, &error)) {
            std::printf("%s\n", DiskImageErrorListing(path, error).c_str());
            status = kExitFailed;
            continue;
        }
        for (const DiskFile& file : image.files) {
            std::printf("%s\n", DiskFileListing(path, bytes, file).c_str());
            if (!file.error.empty()) status = kExitFailed;
        }
    }
    return status;
}

// A write to standard output that failed (a full disk, a closed pipe) is a
// failure of the run, as the text asked for was not delivered.
int FinishOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    Fail("standard output", std::strerror(errno != 0 ? errno : EIO));
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int status = ParseArguments(argc, argv, &options);
    if (status != kExitOk) return status;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return FinishOutput(kExitOk);
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, QPV_VERSION);
        return FinishOutput(kExitOk);
    }
    if (options.list)
        status = List(options);
    else
        status = options.info ? Describe(options) : Render(options);
    return FinishOutput(status);
}
