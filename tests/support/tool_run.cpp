#include "tests/support/tool_run.h"

#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/test_files.h"

extern char** environ;

namespace fs = std::filesystem;

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stdoutPath) {
    TempDir capture;
    std::string outPath = stdoutPath.empty() ? capture.File("stdout") : stdoutPath;
    std::string errPath = capture.File("stderr");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return ToolRun{-1, "", "cannot start " + program};
    int status = 0;
    waitpid(pid, &status, 0);
    Bytes out = stdoutPath.empty() ? ReadFileBytes(outPath) : Bytes{};
    Bytes err = ReadFileBytes(errPath);
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                   std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& stdoutPath) {
    return RunProgram(QPV_RENDER_TOOL, arguments, stdoutPath);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), root).string();
        if (entry.file_size() > (1u << 20)) {
            files[name] = std::to_string(entry.file_size()) + " bytes";
        } else {
            Bytes bytes = ReadFileBytes(entry.path().string());
            files[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return files;
}
