// What the render command needs of the file system and the terminal beyond
// the C and C++ libraries, one implementation for POSIX systems
// (file_system_posix.cpp) and one for Windows (file_system_windows.cpp).
// Paths are text as the command line gave them: bytes on POSIX systems,
// UTF-8 on Windows, where the program's manifest makes UTF-8 the process's
// code page.
#ifndef QPV_SYSTEM_FILE_SYSTEM_H
#define QPV_SYSTEM_FILE_SYSTEM_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A path's text as std::filesystem takes it, and back: lossless both ways
// (std::filesystem reads a plain string in the system's narrow encoding, which
// on Windows is not the process's code page).
inline std::filesystem::path FileSystemPath(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string PathText(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The characters that end a folder's name in a path.
extern const char* const kPathSeparators;

// Whether `c` is one of them.
bool IsPathSeparator(char c);

// What joins a name to the path `shown` in the names the command shows: "/",
// or on Windows a backslash where `shown` has one, as the user wrote it.
const char* SeparatorAfter(const std::string& shown);

// The error of opening a path through a file that is no folder: ENOTDIR, or
// ENOENT on Windows, which does not tell it from a missing folder.
extern const int kThroughFileError;

// Makes the standard streams carry bytes as written (no line-end
// translation), and text on a console show in UTF-8.
void PrepareStandardStreams();

// Whether `stream` is a terminal (a console on Windows), where a person reads.
bool IsTerminal(std::FILE* stream);

// Whether the terminal on standard error takes the escape sequence that
// clears a line; if it does not, a line is cleared with spaces.
bool TerminalTakesEscapes();

// 0 when `path` is a folder (or a link to one), kNotFolder when it is another
// kind of file, or the error number of why it cannot be looked at.
constexpr int kNotFolder = -1;
int FolderCheck(const std::string& path);

// Creates the folder `path`: 0, or why not (EEXIST when the name is taken).
int MakeFolder(const std::string& path);

// Whether `path` itself is a symbolic link, wherever it leads.
bool IsSymbolicLink(const std::string& path);

// 0 when `path` is a regular file (or a link to one), kNotRegular when it is
// another kind of file, or the error number of why it cannot be looked at (a
// link to no file is ENOENT).
constexpr int kNotRegular = -1;
int RegularFileCheck(const std::string& path);

// An entry of a folder: its name, and what the folder's listing says it is. A
// link (on Windows a symbolic link or a junction) is kEntryOther, wherever it
// leads.
enum EntryKind : unsigned char { kEntryUnknown, kEntryFolder, kEntryOther };
struct FolderEntry {
    std::string name;
    EntryKind kind;
};

// Appends the entries of the folder at `path`, but "." and "..", to
// `entries`, in the listing's order. Returns 0, or the error number of why
// the folder cannot be opened or read on (the entries read before are kept).
int ListFolder(const std::string& path, std::vector<FolderEntry>* entries);

// Whether the entry at `path`, listed as `kind`, is a folder itself (a link
// to one is not); false with `error` set when that cannot be had.
bool IsOwnFolder(const std::string& path, EntryKind kind, int* error);

#endif
