#include "platform/core/open_dialog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/backend.h"

namespace {

// What the last Open dialog call reports through CommDlgExtendedError.
DWORD gDialogError = 0;

// The folder of the file last chosen in an Open dialog, kept for the next one
// as long as the process runs; empty before any was chosen.
std::string gLastOpenFolder;

std::string CurrentFolder() {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (size_t(1) << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Where a dialog asked for by `request` starts.
std::string StartFolder(const OpenRequest& request) {
    if (!request.initialDirectory.empty()) return request.initialDirectory;
    if (!gLastOpenFolder.empty()) return gLastOpenFolder;
    return CurrentFolder();
}

// A pattern string split at ';', without empty pieces.
std::vector<std::string> SplitPatterns(const char* patterns) {
    std::vector<std::string> result;
    const char* start = patterns;
    for (const char* p = patterns;; ++p) {
        if (*p == ';' || *p == '\0') {
            if (p > start) result.emplace_back(start, p);
            if (*p == '\0') break;
            start = p + 1;
        }
    }
    return result;
}

// The characters of the file name part, after the last '/'.
size_t FileNameOffset(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// After the last '.' of the file name; at the NUL when there is none, and 0
// when the name ends in '.'.
size_t ExtensionOffset(const std::string& path, size_t nameOffset) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameOffset) return path.size();
    if (dot + 1 == path.size()) return 0;
    return dot + 1;
}

WORD ClampToWord(size_t value) { return value > 0xFFFF ? WORD(0xFFFF) : WORD(value); }

// Copies the chosen path into lpstrFile and sets the offsets of its file name
// and extension, or returns 0 and leaves the buffer alone, as a cancel does,
// when the path and its NUL do not fit in nMaxFile characters.
BOOL ReturnChosenPath(OPENFILENAMEA* dialog, const std::string& path) {
    if (dialog->lpstrFile == nullptr || path.size() >= dialog->nMaxFile) {
        gDialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    size_t nameOffset = FileNameOffset(path);
    dialog->nFileOffset = ClampToWord(nameOffset);
    dialog->nFileExtension = ClampToWord(ExtensionOffset(path, nameOffset));
    // The file name alone, where the caller asked for it and it fits.
    if (dialog->lpstrFileTitle != nullptr && path.size() - nameOffset < dialog->nMaxFileTitle) {
        std::memcpy(dialog->lpstrFileTitle, path.c_str() + nameOffset,
                    path.size() - nameOffset + 1);
    }
    return TRUE;
}

// The folder of `path`, the part before its last '/' ("/" for a file in the
// root); empty when it names no folder.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The filter that nFilterIndex selects: 1 is the first; 0 (the custom filter)
// and numbers past the list select the first.
size_t SelectedFilter(DWORD filterIndex, size_t filterCount) {
    if (filterIndex == 0 || filterIndex > filterCount) return 0;
    return filterIndex - 1;
}

// What the dialog is asked; false when the structure has a size the platform
// does not know.
bool ReadOpenRequest(const OPENFILENAMEA& dialog, OpenRequest* request) {
    // The full structure, or the one without the Windows 2000 fields.
    if (dialog.lStructSize != sizeof(OPENFILENAMEA) &&
        dialog.lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
        return false;
    }
    request->structSize = dialog.lStructSize;
    request->owner = dialog.hwndOwner;
    request->title = dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : "Open";
    request->filters = ParseFilterList(dialog.lpstrFilter);
    request->filterIndex = dialog.nFilterIndex;
    request->selectedFilter = SelectedFilter(dialog.nFilterIndex, request->filters.size());
    request->initialFile.clear();
    if (dialog.lpstrFile != nullptr && dialog.nMaxFile > 0) {
        request->initialFile.assign(dialog.lpstrFile, strnlen(dialog.lpstrFile, dialog.nMaxFile));
    }
    request->initialDirectory = dialog.lpstrInitialDir != nullptr ? dialog.lpstrInitialDir : "";
    request->maxFile = dialog.nMaxFile;
    request->flags = dialog.Flags;
    return true;
}

}  // namespace

std::vector<FileFilter> ParseFilterList(const char* list) {
    std::vector<FileFilter> filters;
    if (list == nullptr) return filters;
    while (*list != '\0') {
        const char* name = list;
        const char* patterns = name + std::strlen(name) + 1;
        if (*patterns == '\0') break;
        filters.push_back(FileFilter{name, SplitPatterns(patterns)});
        list = patterns + std::strlen(patterns) + 1;
    }
    return filters;
}

void ForgetLastOpenFolder() { gLastOpenFolder.clear(); }

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA dialog) {
    gDialogError = 0;
    OpenRequest request;
    if (dialog == nullptr || !ReadOpenRequest(*dialog, &request)) {
        gDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    request.startFolder = StartFolder(request);
    std::string path;
    size_t chosenFilter = request.selectedFilter;
    if (!BackendAskOpenPath(request, &path, &chosenFilter)) return FALSE;
    if (!ReturnChosenPath(dialog, path)) return FALSE;
    std::string folder = FolderOf(path);
    if (!folder.empty()) gLastOpenFolder = folder;
    // The filter the user left selected, 1 being the first.
    if (chosenFilter < request.filters.size()) dialog->nFilterIndex = DWORD(chosenFilter + 1);
    return TRUE;
}

DWORD WINAPI CommDlgExtendedError(void) { return gDialogError; }
