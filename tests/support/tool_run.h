// The render command run as a program by the tests: its status, its standard
// output and its standard error, and what a run leaves in a folder.
#ifndef QPV_TESTS_SUPPORT_TOOL_RUN_H
#define QPV_TESTS_SUPPORT_TOOL_RUN_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int status;  // the exit status, or -1 when the program did not exit
    std::string out;
    std::string err;
};

// Runs `program` (looked for on PATH when it has no '/') with `arguments` and
// waits for it. Its standard output goes to `stdoutPath` when one is given,
// and is then not kept. Status -1 when it cannot be started.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stdoutPath = "");

// RunProgram of the render command.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& stdoutPath = "");

// The lines of `text`, without their ends.
std::vector<std::string> Lines(const std::string& text);

// Every file under `root` with its contents (large files by size only), by
// its path inside `root`.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

#endif
