#include "tests/support/tool_run.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The render command: the program that QPV_RENDER_PROGRAM names (such as a
// launcher of the Windows command under Wine), or the one built with the tests.
const char* RenderProgram() {
    const char* program = std::getenv("QPV_RENDER_PROGRAM");
    // A variable set to nothing counts as unset.
    return program != nullptr && *program != '\0' ? program : QPV_RENDER_TOOL;
}

// The environment of the test with `changes` (NAME=value) made to it.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool changed = false;
        for (const std::string& change : changes) changed |= nameOf(change) == nameOf(*entry);
        if (!changed) result.push_back(*entry);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// Reads every descriptor of `sources` into its string until each ends (a
// terminal whose other side is closed ends with EIO), then closes them.
void ReadUntilEnd(std::vector<std::pair<int, std::string*>> sources) {
    std::vector<pollfd> waiting;
    for (auto& source : sources) waiting.push_back(pollfd{source.first, POLLIN, 0});
    size_t open = sources.size();
    // All descriptors are polled together: reading one to its end before the next could hang, with
    // the child blocked on a full pipe that nobody empties.
    while (open > 0 && poll(waiting.data(), waiting.size(), -1) >= 0) {
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(waiting[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sources[i].second->append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            close(waiting[i].fd);
            // poll skips negative descriptors, so the entry can stay where it is and index i still
            // matches `sources`.
            waiting[i].fd = -1;
            --open;
        }
    }
}

}  // namespace

std::string RenderProgramPath() { return RenderProgram(); }

std::string SystemCallShimPath() { return QPV_SYSTEM_CALL_SHIM; }

ToolRun RunProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                       const ToolSetup& setup) {
    TempDir capture;
    std::string outPath = setup.stdoutPath.empty() ? capture.File("stdout") : setup.stdoutPath;
    std::string errPath = capture.File("stderr");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = Environment(setup.environment);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    ToolRun run{-1, "", "", ""};
    int master = -1;
    int terminal = -1;
    if ((setup.out == ToolStream::kTerminal || setup.err == ToolStream::kTerminal ||
         setup.stdinTerminal) &&
        openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0)
        return ToolRun{-1, "", "cannot open a terminal", ""};
    for (int descriptor : {master, terminal}) {
        if (descriptor >= 0) fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
    int pipes[2][2] = {{-1, -1}, {-1, -1}};
    std::vector<std::pair<int, std::string*>> sources;
    if (master >= 0) sources.push_back({master, &run.terminal});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!setup.stdinPath.empty())
        posix_spawn_file_actions_addopen(&actions, 0, setup.stdinPath.c_str(), O_RDONLY, 0);
    else if (setup.stdinTerminal)
        posix_spawn_file_actions_adddup2(&actions, terminal, 0);
    const ToolStream streams[2] = {setup.out, setup.err};
    const std::string* paths[2] = {&outPath, &errPath};
    std::string* texts[2] = {&run.out, &run.err};
    for (int i = 0; i < 2; ++i) {
        int descriptor = i + 1;
        if (streams[i] == ToolStream::kTerminal) {
            posix_spawn_file_actions_adddup2(&actions, terminal, descriptor);
        } else if (streams[i] == ToolStream::kPipe && pipe2(pipes[i], O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipes[i][1], descriptor);
            sources.push_back({pipes[i][0], texts[i]});
        } else {
            posix_spawn_file_actions_addopen(&actions, descriptor, paths[i]->c_str(),
                                             O_WRONLY | O_CREAT, 0600);
        }
    }
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (auto& ends : pipes) {
        if (ends[1] >= 0) close(ends[1]);
    }
    if (terminal >= 0) close(terminal);
    if (spawned != 0) {
        for (auto& source : sources) close(source.first);
        return ToolRun{-1, "", "cannot start " + program, ""};
    }
    ReadUntilEnd(sources);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (int i = 0; i < 2; ++i) {
        if (streams[i] != ToolStream::kFile || (i == 0 && !setup.stdoutPath.empty())) continue;
        Bytes bytes = ReadFileBytes(*paths[i]);
        texts[i]->assign(bytes.begin(), bytes.end());
    }
    return run;
}

pid_t StartTool(const std::vector<std::string>& arguments, const std::string& outPath,
                const std::string& errPath, const std::vector<std::string>& environment) {
    std::vector<char*> argv{const_cast<char*>(RenderProgram())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    std::vector<std::string> variables = Environment(environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, RenderProgram(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

ToolRun RunToolWith(const std::vector<std::string>& arguments, const ToolSetup& setup) {
    return RunProgramWith(RenderProgram(), arguments, setup);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& stdoutPath) {
    ToolSetup setup;
    setup.stdoutPath = stdoutPath;
    return RunProgramWith(program, arguments, setup);
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& stdoutPath) {
    return RunProgram(RenderProgram(), arguments, stdoutPath);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // "a\n\nb\n" gives "a", "" and "b": the last line end adds no empty line, and empty text gives
    // no lines at all.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), root).string();
        // A file of 1,048,576 bytes is still held whole; one byte more and it becomes "1048577
        // bytes", so two snapshots then differ only if the size does.
        if (entry.file_size() > (1u << 20)) {
            files[name] = std::to_string(entry.file_size()) + " bytes";
        } else {
            Bytes bytes = ReadFileBytes(entry.path().string());
            files[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return files;
}
