// The render command's command line: what a run is asked to do, read from its
// arguments, and the usage text that --help shows.
#ifndef QPV_RENDER_COMMAND_OPTIONS_H
#define QPV_RENDER_COMMAND_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr const char* kProgram = "quorvel-render";

// Exit statuses: every file written; some file failed; the command line was
// wrong.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What the pictures are made into.
enum OutputKind { kNative, kStretched, kThumbnail };

struct Options {
    // -1: the mode the open chose; 0 to 2: as View > Mode; kGuessedMode (--mode
    // auto, and a thumbnail's without --mode): the mode the picture says, else
    // the one its bytes show.
    int mode = -1;
    OutputKind kind = kNative;
    int32_t width = 0;  // kStretched: the size; kThumbnail: width is the longer side
    int32_t height = 0;
    std::optional<std::string> outDir;  // none: one screen file and one output file
    // The palette file and Plus palette file of every picture, in place of
    // those beside it.
    std::optional<std::string> palette;
    std::optional<std::string> plusPalette;
    bool recursive = false;
    int jobs = 1;
    bool info = false;
    bool list = false;
    bool help = false;
    bool version = false;
    bool quiet = false;      // no progress and no summary
    bool noClobber = false;  // an output that exists is kept
    bool force = false;      // an output that exists is replaced, whatever it holds
    std::vector<std::string> paths;
};

// The output named so is standard output, and the input named so standard
// input.
constexpr const char* kStandardOutputName = "-";
constexpr const char* kStandardInputName = "-";

// Reads the command line into `options`. Returns kExitOk, or kExitUsage after
// saying what is wrong.
int ParseArguments(int argc, char** argv, Options* options);

// The paths of `options`, as the inputs are found from them.
std::vector<const char*> PathArguments(const Options& options);

// The text --help shows.
std::string UsageText();

#endif
