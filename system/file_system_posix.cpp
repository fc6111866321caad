#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/file_system.h"

const char* const kPathSeparators = "/";
const int kThroughFileError = ENOTDIR;

bool IsPathSeparator(char c) { return c == '/'; }

const char* SeparatorAfter(const std::string&) { return "/"; }

void PrepareStandardStreams() {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool TerminalTakesEscapes() {
    const char* terminal = std::getenv("TERM");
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

int RegularFileCheck(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno;
    return S_ISREG(status.st_mode) ? 0 : kNotRegular;
}

int ListFolder(const std::string& path, std::vector<FolderEntry>* entries) {
    DIR* listing = opendir(path.c_str());
    if (listing == nullptr) return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        EntryKind kind = entry->d_type == DT_UNKNOWN ? kEntryUnknown
                         : entry->d_type == DT_DIR   ? kEntryFolder
                                                     : kEntryOther;
        entries->push_back({std::string(name), kind});
    }
    closedir(listing);
    return error;
}

bool IsOwnFolder(const std::string& path, EntryKind kind, int* error) {
    *error = 0;
    if (kind != kEntryUnknown) return kind == kEntryFolder;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    *error = errno;
    return false;
}
