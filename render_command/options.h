// The render command's command line: what a run is asked to do, read from its
// arguments, and the usage text that --help shows.
#ifndef QPV_RENDER_COMMAND_OPTIONS_H
#define QPV_RENDER_COMMAND_OPTIONS_H

#include <cstdint>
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

// Reads the command line into `options`. Returns kExitOk, or kExitUsage after
// saying what is wrong.
int ParseArguments(int argc, char** argv, Options* options);

// The text --help shows.
extern const char* const kUsage;

#endif
