#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "render_command/file_system.h"

const char* const kPathSeparators = "/";
const int kThroughFileError = ENOTDIR;

bool IsPathSeparator(char c) { return c == '/'; }

const char* SeparatorAfter(const std::string&) { return "/"; }

void PrepareStandardStreams() {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool TerminalTakesEscapes() {
    const char* terminal = std::getenv("TERM");
    // An unset TERM counts as able to take escapes.
    return terminal == nullptr || std::strcmp(terminal, "dumb") != 0;
}

int FolderCheck(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno;
    return S_ISDIR(status.st_mode) ? 0 : kNotFolder;
}

int MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

bool IsSymbolicLink(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
