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
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), reason.c_str());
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

// Why the screen file at `path` could not be loaded. The open itself says only
// that it failed; the file is looked at again to name the cause.
std::string ReadFailure(const char* path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return "no such file";
    if (error) return "cannot be read: " + error.message();
    if (!fs::is_regular_file(status)) return "not a regular file";
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    std::fclose(stream);
    uintmax_t size = fs::file_size(path, error);
    if (!error && size > uintmax_t(INT32_MAX)) return "cannot be read: larger than 2 GiB";
    return "cannot be read";
}

// The name of a screen file without its extension, as the palette file's name
// is found: the characters after its last dot, unless that dot is its first.
std::string OutputName(const char* path) {
    std::string name = fs::path(path).filename().string();
    unsigned extension = ExtensionLength(name.c_str());
    return extension == 0 ? name : name.substr(0, name.size() - extension - 1);
}

// Whether `output` names the file `input`, which writing would replace.
bool SameFile(const char* input, const std::string& output) {
    std::error_code error;
    return fs::equivalent(input, output, error);
}

// The permissions of a newly created file, under the process's mask.
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the bitmap as a PNG to a new file beside `output`, then renames it to
// `output`, so that a failure leaves no partial file and the old one in place.
int WritePictureFile(const IndexedBitmap* bitmap, const std::string& output, std::string* error) {
    const uint8_t* rows[kPictureHeight];
    for (int32_t y = 0; y < kPictureHeight; ++y) rows[y] = BitmapRow(bitmap, unsigned(y));
    const RGBQUAD* table = BitmapColours(bitmap);
    PngColour palette[kPictureColours];
    for (int i = 0; i < kPictureColours; ++i)
        palette[i] = PngColour{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
    IndexedRows picture{kPictureWidth, kPictureHeight, rows, palette, kPictureColours};

    std::string temporary = output + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        *error = std::string("cannot write: ") + std::strerror(errno);
        return 0;
    }
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        *error = std::string("cannot write: ") + std::strerror(errno);
        close(descriptor);
        unlink(temporary.c_str());
        return 0;
    }
    std::string reason;
    int ok = 1;
    if (fchmod(descriptor, NewFileMode()) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (ok && !WriteIndexedPng(stream, picture, &reason)) ok = 0;
    if (ok && (std::fflush(stream) != 0 || fsync(descriptor) != 0)) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (std::fclose(stream) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), output.c_str()) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (!ok) {
        unlink(temporary.c_str());
        *error = "cannot write: " + reason;
    }
    return ok;
}

// Opens `screenPath` as the viewer does, applies the mode command if one was
// given and writes the picture to `output`. Says what failed and returns 0, or
// returns 1.
int RenderFile(const char* screenPath, int mode, const std::string& output) {
    if (SameFile(screenPath, output)) {
        Fail(output, std::string("would replace the screen file ") + screenPath);
        return 0;
    }
    OpenPicture(screenPath);
    // A failed open keeps the previous picture's bitmap; only the screen image
    // tells whether this file was loaded.
    if (gPictureState.screenImage == nullptr) {
        Fail(screenPath, ReadFailure(screenPath));
        return 0;
    }
    if (gPictureState.bitmap == nullptr) {
        Fail(screenPath, "out of memory for the picture");
        return 0;
    }
    if (mode >= 0) SetViewMode(mode);
    std::string error;
    if (!WritePictureFile(gPictureState.bitmap, output, &error)) {
        Fail(output, error);
        return 0;
    }
    return 1;
}

// --out-dir: every screen file to DIR/NAME.png, on past the ones that fail.
int RenderToFolder(const Options& options) {
    std::error_code error;
    if (!fs::is_directory(options.outDir, error)) {
        Fail(options.outDir, fs::exists(options.outDir, error) ? "not a folder" : "no such folder");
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
        if (!RenderFile(path, options.mode, output)) status = kExitFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int status = ParseArguments(argc, argv, &options);
    if (status != kExitOk) return status;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    ResetPictureState();
    if (options.outDir != nullptr)
        status = RenderToFolder(options);
    else
        status =
            RenderFile(options.paths[0], options.mode, options.paths[1]) ? kExitOk : kExitFailed;
    ReleasePictureState();
    return status;
}
