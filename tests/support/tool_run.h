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
    std::string terminal;  // what a run on a terminal showed there
};

// Where a standard stream of the run goes: a file that is read back once the
// run is over (or, for standard output, the file `stdoutPath`, not kept), a
// pipe that is read while it runs, or a terminal of its own.
enum class ToolStream { kFile, kPipe, kTerminal };

struct ToolSetup {
    ToolStream out = ToolStream::kFile;
    ToolStream err = ToolStream::kFile;
    std::string stdoutPath;
    std::string stdinPath;                 // the file standard input reads, or the test's own
    bool stdinTerminal = false;            // standard input is the terminal of the run
    std::vector<std::string> environment;  // NAME=value, in place of the test's own
};

// The render command's program: the one QPV_RENDER_PROGRAM names, or the one
// built with the tests.
std::string RenderProgramPath();

// The library (tests/support/system_call_shim.cpp) that a run loads through
// LD_PRELOAD to stand for what the machine cannot be made to do.
std::string SystemCallShimPath();

// Runs `program` with `arguments` as `setup` says, and waits for it.
ToolRun RunProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                       const ToolSetup& setup);

// Runs the render command with `arguments` as `setup` says, and waits for it.
ToolRun RunToolWith(const std::vector<std::string>& arguments, const ToolSetup& setup);

// Runs the render command with `arguments` and waits for it. Its standard
// output goes to `stdoutPath` when one is given, and is then not kept.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& stdoutPath = "");

// Starts the render command with `arguments`, its standard output and error
// going to the files `outPath` and `errPath`, and the test's environment with
// `environment` (NAME=value) changed, and returns its process ID without
// waiting for it, or -1 when it cannot be started.
pid_t StartTool(const std::vector<std::string>& arguments, const std::string& outPath,
                const std::string& errPath, const std::vector<std::string>& environment = {});

// The same for any program, found on the PATH when its name has no slash.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stdoutPath = "");

// The lines of `text`, without their ends.
std::vector<std::string> Lines(const std::string& text);

// Every file under `root` with its contents (large files by size only), by
// its path inside `root`.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

#endif
