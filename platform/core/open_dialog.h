// The Open dialog's request as both back ends read it from OPENFILENAMEA, and
// the return of the chosen path. The back end shows the dialog
// (BackendAskOpenPath, backend.h).
#ifndef QPV_PLATFORM_CORE_OPEN_DIALOG_H
#define QPV_PLATFORM_CORE_OPEN_DIALOG_H

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <string>
#include <vector>

// One entry of the dialog's file type list: its display name and its patterns
// ("*.scr"; several are separated by ';' in the filter string).
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

struct OpenRequest {
    DWORD structSize;
    HWND owner;
    std::string title;  // "Open" when the caller gives none
    std::vector<FileFilter> filters;
    size_t selectedFilter;  // index into filters
    DWORD filterIndex;      // nFilterIndex as the caller set it
    std::string initialFile;
    std::string initialDirectory;
    // Where the dialog starts: initialDirectory when the caller gives one;
    // otherwise the folder of the file last chosen in this process, or the
    // current folder before any was chosen. Nothing of it is stored.
    std::string startFolder;
    DWORD maxFile;
    DWORD flags;
};

// lpstrFilter: pairs of NUL-terminated strings, a display name and its
// patterns, ended by an empty string. A pair with an empty pattern ends the
// list too, so that nothing is read past two NULs in a row.
std::vector<FileFilter> ParseFilterList(const char* list);

// Forgets the folder of the last chosen file, as a new process starts.
void ForgetLastOpenFolder();

#endif
