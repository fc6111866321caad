#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "system/file_system.h"
#include "system/windows_text.h"

const char* const kPathSeparators = "/\\";
const int kThroughFileError = ENOENT;

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

const char* SeparatorAfter(const std::string& shown) {
    return shown.find('\\') != std::string::npos ? "\\" : "/";
}

namespace {

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

void PrepareStandardStreams() {
    // A PNG picture or a JSON line goes out as it is, "\n" and all.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

// The C library's isatty says yes to any character device, NUL as well: only
// a console has a console mode.
bool IsTerminal(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

// Consoles before Windows 10 show escape sequences as text, and so does
// Wine's, though it takes the mode that asks for them: lines are cleared with
// spaces on every console.
bool TerminalTakesEscapes() { return false; }

int FolderCheck(const std::string& path) {
    DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrorNumber();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : kNotFolder;
}

int MakeFolder(const std::string& path) {
    return CreateDirectoryW(WideText(path).c_str(), nullptr) ? 0 : LastErrorNumber();
}

namespace {

// Whether the entry `found` is a symbolic link or a junction; other reparse
// points (a file kept in the cloud, for one) are the files they stand for.
bool IsLink(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
            found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

EntryKind KindOf(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(found) ? kEntryFolder
                                                                                      : kEntryOther;
}

// The entry at `path` itself, as its folder lists it: 0, or why it cannot be had.
int FindEntry(const std::string& path, WIN32_FIND_DATAW* found) {
    HANDLE search = FindFirstFileW(WideText(path).c_str(), found);
    if (search == INVALID_HANDLE_VALUE) return LastErrorNumber();
    FindClose(search);
    return 0;
}

}  // namespace

bool IsSymbolicLink(const std::string& path) {
    WIN32_FIND_DATAW found;
    return FindEntry(path, &found) == 0 && IsLink(found);
}

int RegularFileCheck(const std::string& path) {
    FileFound found;
    int reason = FindFile(WideText(path), &found);
    if (reason < 0) return kNotRegular;
    if (reason != 0) return reason;
    return (found.information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kNotRegular : 0;
}

int ListFolder(const std::string& path, std::vector<FolderEntry>* entries) {
    std::string pattern = path;
    if (!pattern.empty() && !IsPathSeparator(pattern.back()) && pattern.back() != ':')
        pattern += '\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideText(pattern + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // Only a drive's root may list nothing at all.
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : (errno = ErrorNumberOf(error));
    }
    int error = 0;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries->push_back({Utf8Text(name), KindOf(found)});
    } while (FindNextFileW(search, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) error = LastErrorNumber();
    FindClose(search);
    return error;
}

// The listing always says what an entry is; one it did not is looked up.
bool IsOwnFolder(const std::string& path, EntryKind kind, int* error) {
    WIN32_FIND_DATAW found;
    *error = kind != kEntryUnknown ? 0 : FindEntry(path, &found);
    if (kind != kEntryUnknown) return kind == kEntryFolder;
    return *error == 0 && KindOf(found) == kEntryFolder;
}
