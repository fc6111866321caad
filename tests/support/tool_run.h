// The render command run as a program by the tests: its status, its standard
// output and its standard error, and what a run leaves in a folder.
#ifndef QPV_TESTS_SUPPORT_TOOL_RUN_H
#define QPV_TESTS_SUPPORT_TOOL_RUN_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

struct ToolRun {
    int status;  // the exit status, or -1 when the program did not exit
    std::string out;
    std::string err;
};

// Runs the render command with `arguments` and waits for it. Its standard
// output goes to `stdoutPath` when one is given, and is then not kept.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& stdoutPath = "");

// Starts the render command with `arguments`, its standard output and error
// going to the files `outPath` and `errPath`, and returns its process ID
// without waiting for it, or -1 when it cannot be started.
pid_t StartTool(const std::vector<std::string>& arguments, const std::string& outPath,
                const std::string& errPath);

// The lines of `text`, without their ends.
std::vector<std::string> Lines(const std::string& text);

// Every file under `root` with its contents (large files by size only), by
// its path inside `root`.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

#endif
