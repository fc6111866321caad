#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#ifdef __linux__
#include <linux/fs.h>
#endif

#include "system/file_system.h"

const char* const kPathSeparators = "/";
const int kThroughFileError = ENOTDIR;

bool IsPathSeparator(char c) { return c == '/'; }

const char* SeparatorAfter(const std::string&) { return "/"; }

void PrepareStandardStreams() {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number: the one closed.
        int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != stream) close(opened);
    }
}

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

bool FolderIgnoresCase(const std::string& path) {
#if defined(__linux__) && defined(FS_CASEFOLD_FL)
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    int flags = 0;
    bool folded = ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
    close(folder);
    return folded;
#else
    (void)path;
    return false;
#endif
}

std::string CaseFolded(const std::string& name) {
    static const locale_t kUnicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    std::string folded;
    for (size_t i = 0; i < name.size();) {
        unsigned char lead = static_cast<unsigned char>(name[i]);
        size_t length = lead < 0x80       ? 1
                        : lead >> 5 == 6  ? 2
                        : lead >> 4 == 14 ? 3
                        : lead >> 3 == 30 ? 4
                                          : 0;
        uint32_t code = length == 1 ? lead : length == 0 ? 0 : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0;
            if (next >> 6 != 2) length = 0;
            code = code << 6 | (next & 0x3F);
        }
        if (length == 0 || kUnicode == nullptr) {
            folded += name[i++];
            continue;
        }
        uint32_t lower = length == 1 ? uint32_t(code >= 'A' && code <= 'Z' ? code + 32 : code)
                                     : uint32_t(towlower_l(wint_t(code), kUnicode));
        if (lower < 0x80) {
            folded += char(lower);
        } else if (lower < 0x800) {
            folded += char(0xC0 | lower >> 6);
            folded += char(0x80 | (lower & 0x3F));
        } else if (lower < 0x10000) {
            folded += char(0xE0 | lower >> 12);
            folded += char(0x80 | (lower >> 6 & 0x3F));
            folded += char(0x80 | (lower & 0x3F));
        } else {
            folded += char(0xF0 | lower >> 18);
            folded += char(0x80 | (lower >> 12 & 0x3F));
            folded += char(0x80 | (lower >> 6 & 0x3F));
            folded += char(0x80 | (lower & 0x3F));
        }
        i += length;
    }
    return folded;
}

bool IsSymbolicLink(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

int RegularFileCheck(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno;
    return S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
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
