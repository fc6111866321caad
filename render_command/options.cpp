#include "render_command/options.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include <CLI/CLI.hpp>

#include "file_picture/drawn_picture.h"
#include "render/picture_scale.h"
#include "system/file_system.h"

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
    bool toFolder = options.outDir.has_value();
    if (options.list) {
        if (options.info || options.mode != -1 || sized || toFolder || options.recursive ||
            jobsGiven)
            return UsageError("--list writes no pictures: it takes disk images alone");
        if (options.paths.empty()) return UsageError("no disk images given");
        return kExitOk;
    }
    if (options.info) {
        if (sized || toFolder || jobsGiven)
            return UsageError("--info writes no pictures: it takes only --mode and --recursive");
        if (options.paths.empty()) return UsageError("no screen files given");
        return kExitOk;
    }
    if (toFolder && options.paths.empty()) return UsageError("no screen files given");
    if (!toFolder && (options.recursive || jobsGiven))
        return UsageError("--recursive and --jobs need --out-dir");
    if (!toFolder && options.paths.size() != 2)
        return UsageError("give one screen file and one output file, or --out-dir");
    if (!toFolder && options.paths[1] == kStandardOutputName && IsTerminal(stdout))
        return UsageError("standard output is a terminal: give a file for the picture");
    return kExitOk;
}

// The options that take a value, each with what it needs, said when the value
// is missing or wrong.
struct ValueOption {
    const char* names;  // as CLI11 takes them
    const char* longName;
    const char* needs;
};

constexpr ValueOption kModeOption = {"--mode", "--mode", "--mode needs 0, 1, 2 or auto"};
constexpr ValueOption kSizeOption = {"--size", "--size", "--size needs WxH, each from 1 to 16384"};
constexpr ValueOption kThumbnailOption = {"--thumbnail", "--thumbnail",
                                          "--thumbnail needs a size from 16 to 1024"};
constexpr ValueOption kJobsOption = {"-j,--jobs", "--jobs", "--jobs needs a number from 1 to 1024"};
constexpr ValueOption kOutDirOption = {"--out-dir", "--out-dir", "--out-dir needs a folder"};
constexpr const ValueOption* kValueOptions[] = {&kModeOption, &kSizeOption, &kThumbnailOption,
                                                &kJobsOption, &kOutDirOption};

// The parser's own failure said as this program says it: an option that is
// not one, or one without its value.
std::string FailureMessage(const CLI::Error& failure) {
    std::string what = failure.what();
    for (const ValueOption* option : kValueOptions) {
        if (what.rfind(std::string(option->longName) + ":", 0) == 0) return option->needs;
    }
    return what;
}

}  // namespace

int ParseArguments(int argc, char** argv, Options* options) {
    *options = Options{};
    options->jobs = DefaultJobs();
    CLI::App app(kUsage, kProgram);
    app.set_help_flag();
    app.allow_extras();
    // Options are GNU-style everywhere: on Windows too, "/x" is a path (from
    // the current drive's root), not an option.
    app.allow_windows_style_options(false);
    CLI::Option* modeGiven = app.add_option(kModeOption.names);
    CLI::Option* sizeGiven = app.add_option(kSizeOption.names);
    CLI::Option* thumbnailGiven = app.add_option(kThumbnailOption.names);
    CLI::Option* jobsGiven = app.add_option(kJobsOption.names);
    CLI::Option* outDirGiven = app.add_option(kOutDirOption.names);
    // Each takes one value a time it is given; the values are checked below.
    for (CLI::Option* option : {modeGiven, sizeGiven, thumbnailGiven, jobsGiven, outDirGiven})
        option->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("-h,--help", options->help);
    app.add_flag("-V,--version", options->version);
    app.add_flag("--info", options->info);
    app.add_flag("--list", options->list);
    app.add_flag("-r,--recursive", options->recursive);
    app.add_flag("-q,--quiet", options->quiet);
    app.add_flag("-n,--no-clobber", options->noClobber);
    app.add_option("paths", options->paths);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& failure) {
        return UsageError(FailureMessage(failure));
    }
    // What the parser did not take: options it does not know, and the "--"
    // that ends the options.
    for (const std::string& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-' && extra != "--")
            return UsageError("unknown option " + extra);
    }
    if (sizeGiven->count() + thumbnailGiven->count() > 1)
        return UsageError("give one --size or --thumbnail");
    // A value given again replaces the one before.
    auto last = [](const CLI::Option* option) { return option->results().back().c_str(); };
    if (modeGiven->count() > 0) {
        long value = std::strcmp(last(modeGiven), "auto") == 0 ? kGuessedMode
                                                               : ParseNumber(last(modeGiven), 0, 2);
        if (value == -1) return UsageError(kModeOption.needs);
        options->mode = int(value);
    }
    if (sizeGiven->count() > 0) {
        if (!ParseSize(last(sizeGiven), &options->width, &options->height))
            return UsageError(kSizeOption.needs);
        options->kind = kStretched;
    }
    if (thumbnailGiven->count() > 0) {
        long side = ParseNumber(last(thumbnailGiven), kMinThumbnailSide, kMaxThumbnailSide);
        if (side < 0) return UsageError(kThumbnailOption.needs);
        options->kind = kThumbnail;
        options->width = int32_t(side);
        options->height = ThumbnailHeight(int32_t(side));
        // A thumbnail shows a picture in its own mode unless one is asked for.
        if (modeGiven->count() == 0) options->mode = kGuessedMode;
    }
    if (jobsGiven->count() > 0) {
        long value = ParseNumber(last(jobsGiven), 1, kMaxJobs);
        if (value < 0) return UsageError(kJobsOption.needs);
        options->jobs = int(value);
    }
    if (outDirGiven->count() > 0) options->outDir = last(outDirGiven);
    return CheckOptions(*options, options->kind != kNative, jobsGiven->count() > 0);
}

std::vector<const char*> PathArguments(const Options& options) {
    std::vector<const char*> arguments;
    for (const std::string& path : options.paths) arguments.push_back(path.c_str());
    return arguments;
}

const char* const kUsage =
    "Usage: quorvel-render [--mode M] SCREEN_FILE OUTPUT.png\n"
    "  or:  quorvel-render [--mode M] --out-dir DIR SCREEN_FILE...\n"
    "  or:  quorvel-render [--mode M] [--size WxH | --thumbnail N] INPUT OUTPUT.png\n"
    "  or:  quorvel-render [OPTION]... [--size WxH | --thumbnail N] --out-dir DIR INPUT...\n"
    "  or:  quorvel-render --info [--mode M] [--recursive] INPUT...\n"
    "  or:  quorvel-render --list DISK_IMAGE...\n"
    "  or:  quorvel-render --version | --help\n"
    "\n"
    "Writes each screen file as the viewer shows it, with the palette file beside\n"
    "it (same name, extension \"pal\") or the built-in palette: a 640 x 200 indexed\n"
    "PNG with 16 colours, whose pixels are marked as twice as tall as wide. A\n"
    "window file (extension \"win\", a rectangle of the screen) is written the same\n"
    "way at its own size, W x H; one whose trailer does not fit its bytes fails.\n"
    "A Plus palette file beside either (extension \"kit\") gives the 16 colours;\n"
    "the palette file still gives the mode.\n"
    "\n"
    "An INPUT is a screen or window file; a CPC disk image (standard or extended,\n"
    "known by its signature whatever its name), which stands for its screen files\n"
    "(extension SCR) and window files (WIN) as a folder does, with the palette\n"
    "file NAME.PAL and Plus palette file NAME.KIT of the same user on the same\n"
    "disk; or IMAGE/NAME.EXT (user 0) or IMAGE/U/NAME.EXT (user U), one file of an\n"
    "image, of any extension. With one output, a disk image gives its first\n"
    "readable screen file, else its first readable window file. An OUTPUT.png of\n"
    "- is standard output, which must not be a terminal. An output that exists is\n"
    "replaced.\n"
    "\n"
    "Options:\n"
    "      --mode M         choose screen mode M, 0, 1 or 2, as View > Mode does: it\n"
    "                       takes effect with the built-in palette only, a palette\n"
    "                       file fixes the mode; --mode auto takes the palette\n"
    "                       file's mode, else the mode that the picture's bytes show\n"
    "                       (drawn in the built-in palette's pens), and is what\n"
    "                       --thumbnail does without --mode\n"
    "      --size WxH       stretch the picture to exactly W x H pixels (1 to 16384\n"
    "                       each) as the viewer's window does; --size 640x400 is the\n"
    "                       CPC's own shape, with every line doubled\n"
    "      --thumbnail N    a thumbnail in 8-bit RGB whose longer side is N pixels\n"
    "                       (16 to 1024), in the picture's shape (640:400 for a\n"
    "                       screen, W:2H for a window), each pixel the average of\n"
    "                       the area it covers (N = 128 gives 128 x 80 for a screen)\n"
    "      --out-dir DIR    write DIR/NAME.png for every screen file, NAME being its\n"
    "                       file name without the extension (a window file keeps it:\n"
    "                       DIR/NAME.WIN.png), and DIR/GAME/NAME.png\n"
    "                       (DIR/GAME/U/NAME.png for user U) for the files of the\n"
    "                       disk image GAME.dsk; it goes on past a file that fails,\n"
    "                       and two files of the same output are an error\n"
    "  -r, --recursive      take folders among the inputs: every regular file inside\n"
    "                       whose name ends in .scr or .win (any case) goes to DIR/ +\n"
    "                       its path in the folder, with .png for a screen's\n"
    "                       extension and after a window's, and every disk image\n"
    "                       whose name ends in .dsk (any case) is taken as its\n"
    "                       folder; links to folders are not followed\n"
    "  -j, --jobs N         render N files at a time, 1 to 1024 (default: the number\n"
    "                       of cores)\n"
    "  -n, --no-clobber     keep an output that exists, saying so, instead of\n"
    "                       replacing it; it counts as kept in the summary\n"
    "  -q, --quiet          show no progress and no summary; errors and warnings\n"
    "                       are still shown\n"
    "      --info           write one JSON object a line for each screen or window\n"
    "                       file (file, size, header, body, palette, mode, kind,\n"
    "                       a window's width and height, plus_palette, mode_from:\n"
    "                       palette, guess or built-in), and no pictures; --mode\n"
    "                       gives the mode as for a picture\n"
    "      --list           write one JSON object a line for each file on the disk\n"
    "                       images (image, user, name, size, header, screen, window)\n"
    "  -V, --version        show the version\n"
    "  -h, --help           show this help\n"
    "\n"
    "Short options may be bundled (-rq), and values given as --jobs=2 or -j2.\n"
    "With --out-dir a line \"N written, M failed\" (\"N written, K kept, M failed\"\n"
    "with --no-clobber) ends the run, and while more than a few files are\n"
    "rendered with standard error a terminal, a progress line is shown there.\n"
    "\n"
    "Exit status:\n"
    "  0  every picture was written or kept (or every file described or listed)\n"
    "  1  some file or disk image failed\n"
    "  2  the command line was wrong\n";
