// quorvel-render: writes screen files as PNG pictures, exactly as the viewer
// shows them. Each file goes through the viewer's own open (the palette file
// beside it, or the built-in palette, choosing the mode), then optionally the
// View > Mode command, and the 640 x 200 bitmap is written as an indexed PNG
// with its 16 colours.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picture/palette_file.h"
#include "render/indexed_bitmap.h"
#include "tools/output_file.h"
#include "tools/png_file.h"
#include "viewer/picture_state.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "quorvel-render";

// Exit statuses: every file written; some file failed; the command line was
// wrong.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The bitmap declares 16 colours (its pens 0 to 15).
constexpr int kPictureColours = 16;

constexpr const char* kUsage =
    "Usage: quorvel-render [--mode 0|1|2] SCREEN_FILE OUTPUT.png\n"
    "       quorvel-render [--mode 0|1|2] --out-dir DIR SCREEN_FILE...\n"
    "\n"
    "Writes each screen file as the viewer shows it, with the palette file beside\n"
    "it (same name, extension \"pal\") or the built-in palette, as a 640 x 200\n"
    "indexed PNG with 16 colours.\n"
    "\n"
    "  --mode N       then choose screen mode N as View > Mode does: it takes\n"
    "                 effect with the built-in palette only, a palette file fixes\n"
    "                 the mode\n"
    "  --out-dir DIR  write DIR/NAME.png for every SCREEN_FILE, NAME being its file\n"
    "                 name without the extension; it goes on past a file that\n"
    "                 fails, and two files of the same NAME are an error\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 when every picture was written, 1 when any file failed, 2 for\n"
    "a wrong command line.\n";

struct Options {
    int mode;            // -1: the mode the open chose
    const char* outDir;  // null: one screen file and one output file
    std::vector<const char*> paths;
    bool help;
};

void Fail(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, Printable(path).c_str(), reason.c_str());
}

void Warn(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: warning: %s: %s\n", kProgram, Printable(path).c_str(),
                 reason.c_str());
}

int UsageError(const char* message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message, kProgram);
    return kExitUsage;
}

// Reads the command line into `options`. Returns kExitOk, or kExitUsage after
// saying what is wrong.
int ParseArguments(int argc, char** argv, Options* options) {
    *options = Options{-1, nullptr, {}, false};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (optionsEnded || argument[0] != '-' || argument[1] == '\0') {
            options->paths.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            options->help = true;
        } else if (std::strcmp(argument, "--mode") == 0) {
            if (++i == argc) return UsageError("--mode needs 0, 1 or 2");
            const char* mode = argv[i];
            if (mode[0] < '0' || mode[0] > '2' || mode[1] != '\0')
                return UsageError("--mode needs 0, 1 or 2");
            options->mode = mode[0] - '0';
        } else if (std::strcmp(argument, "--out-dir") == 0) {
            if (++i == argc) return UsageError("--out-dir needs a folder");
            options->outDir = argv[i];
        } else {
            std::string message = std::string("unknown option ") + argument;
            return UsageError(message.c_str());
        }
    }
    if (options->help) return kExitOk;
    if (options->outDir != nullptr && options->paths.empty())
        return UsageError("no screen files given");
    if (options->outDir == nullptr && options->paths.size() != 2)
        return UsageError("give one screen file and one output file, or --out-dir");
    return kExitOk;
}

// Why a file could not be read, from what the read found.
std::string ReadFailure(const FileFacts& facts) {
    if (facts.error == ENOENT) return "no such file";
    if (facts.error == kNotRegularFile) return "not a regular file";
    return std::string("cannot be read: ") + std::strerror(facts.error);
}

// Why the palette file beside `screenPath` was not used, or "" when there is
// none or it was read. A dangling link reads as a missing file, but was meant
// to name one.
std::string PaletteFailure(const std::string& palettePath, const FileFacts& facts) {
    if (facts.error == 0) return "";
    struct stat status;
    if (facts.error == ENOENT) {
        if (lstat(palettePath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return "";
        return "a symbolic link to no file";
    }
    return ReadFailure(facts);
}

// The palette file's name beside `screenPath`.
std::string PalettePath(const char* screenPath) {
    char* path = MakePalettePath(screenPath, "pal");
    std::string palette = path != nullptr ? path : "";
    std::free(path);
    return palette;
}

// Why the output folder cannot be used.
std::string FolderFailure(int error) {
    if (error == ENOENT || error == ENOTDIR) return "no such folder";
    if (error == ENAMETOOLONG) return "name too long";
    return std::strerror(error);
}

// The name of a screen file without its extension, as the palette file's name
// is found: the characters after its last dot, unless that dot is its first.
std::string OutputName(const char* path) {
    std::string name = fs::path(path).filename().string();
    unsigned extension = ExtensionLength(name.c_str());
    return extension == 0 ? name : name.substr(0, name.size() - extension - 1);
}

// Writes the bitmap as a PNG in place of `target`.
int WritePictureFile(const IndexedBitmap* bitmap, const OutputTarget& target, std::string* error) {
    const uint8_t* rows[kPictureHeight];
    for (int32_t y = 0; y < kPictureHeight; ++y) rows[y] = BitmapRow(bitmap, unsigned(y));
    const RGBQUAD* table = BitmapColours(bitmap);
    PngColour palette[kPictureColours];
    for (int i = 0; i < kPictureColours; ++i)
        palette[i] = PngColour{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
    IndexedRows picture{kPictureWidth, kPictureHeight, rows, palette, kPictureColours};
    return ReplaceFile(
        target,
        [&](std::FILE* stream, std::string* reason) {
            return WriteIndexedPng(stream, picture, reason);
        },
        error);
}

// Opens `screenPath` as the viewer does, applies the mode command if one was
// given and writes the picture to `output`. Says what failed and returns 0, or
// returns 1.
int RenderFile(const char* screenPath, int mode, const std::string& output,
               const InputFiles& inputs) {
    OutputTarget target;
    std::string error;
    if (!CheckOutput(output, inputs, &target, &error)) {
        Fail(output, error);
        return 0;
    }
    OpenPicture(screenPath);
    // A failed open keeps the previous picture's bitmap; only the screen image
    // tells whether this file was loaded.
    if (gPictureState.screenImage == nullptr) {
        Fail(screenPath, ReadFailure(gPictureState.screenFacts));
        return 0;
    }
    // The picture is still written, in the built-in palette, as the viewer
    // shows it; but the colours are not the ones asked for.
    std::string palettePath = PalettePath(screenPath);
    std::string paletteFailure = PaletteFailure(palettePath, gPictureState.paletteFacts);
    if (!paletteFailure.empty())
        Warn(palettePath, paletteFailure + "; the built-in palette is used");
    if (gPictureState.bitmap == nullptr) {
        Fail(screenPath, "out of memory for the picture");
        return 0;
    }
    if (mode >= 0) SetViewMode(mode);
    if (!WritePictureFile(gPictureState.bitmap, target, &error)) {
        Fail(output, error);
        return 0;
    }
    return 1;
}

// --out-dir: every screen file to DIR/NAME.png, on past the ones that fail.
int RenderToFolder(const Options& options, const InputFiles& inputs) {
    struct stat folder;
    if (stat(options.outDir, &folder) != 0) {
        Fail(options.outDir, FolderFailure(errno));
        return kExitFailed;
    }
    if (!S_ISDIR(folder.st_mode)) {
        Fail(options.outDir, "not a folder");
        return kExitFailed;
    }
    int status = kExitOk;
    // Each output name belongs to the first screen file that has it, whether
    // or not that file could be written; a later one would overwrite it.
    std::map<std::string, const char*> owners;
    for (const char* path : options.paths) {
        std::string name = OutputName(path);
        std::string output = (fs::path(options.outDir) / (name + ".png")).string();
        auto [owner, isFirst] = owners.emplace(name, path);
        if (!isFirst) {
            Fail(path, std::string("same output name as ") + owner->second + " (" + output + ")");
            status = kExitFailed;
            continue;
        }
        if (!RenderFile(path, options.mode, output, inputs)) status = kExitFailed;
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
    // Every screen file of the run and the palette file beside it: no output
    // may replace one of them, whatever name it is given.
    InputFiles inputs;
    size_t screenFiles = options.outDir != nullptr ? options.paths.size() : 1;
    for (size_t i = 0; i < screenFiles; ++i) {
        AddInputFile(&inputs, options.paths[i], "screen file");
        AddInputFile(&inputs, PalettePath(options.paths[i]), "palette file");
    }
    ResetPictureState();
    if (options.outDir != nullptr)
        status = RenderToFolder(options, inputs);
    else
        status = RenderFile(options.paths[0], options.mode, options.paths[1], inputs) ? kExitOk
                                                                                      : kExitFailed;
    ReleasePictureState();
    return FinishOutput(status);
}
