#include <cerrno>
#include <cstring>

#include <io.h>
#include <windows.h>

#include "system/file_system.h"
#include "render_command/output_file.h"
#include "system/windows_text.h"

namespace {

constexpr const char* kNotRegularMessage = "not a regular file; it is left as it is";

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return {information.dwVolumeSerialNumber,
            uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// Whether `name` (one part of a path) is one of the devices that every folder
// has: CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (with the
// superscript digits too), CONIN$ and CONOUT$, whatever follows a dot, in any
// case, with trailing spaces or a colon.
bool IsDeviceName(std::string name) {
    name = name.substr(0, name.find('.'));
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (name == device) return true;
    if (name.size() < 4 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "LPT") != 0))
        return false;
    std::string digit = name.substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// Whether `path` names a device: a device name as its last part, or a path in
// the device namespace (\\.\NAME, \\?\ but for a drive or a network share).
bool IsDevicePath(const std::string& path) {
    if (path.size() >= 4 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
        IsPathSeparator(path[3])) {
        if (path[2] == '.') return true;
        if (path[2] == '?') {
            std::string rest = path.substr(4);
            bool drive = rest.size() >= 2 && rest[1] == ':';
            bool share = rest.size() >= 4 &&
                         (rest.compare(0, 3, "UNC") == 0 || rest.compare(0, 3, "unc") == 0) &&
                         IsPathSeparator(rest[3]);
            if (!drive && !share) return true;
        }
    }
    size_t separator = path.find_last_of(kPathSeparators);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (separator == std::string::npos && name.size() >= 2 && name[1] == ':') name = name.substr(2);
    return IsDeviceName(name);
}

// The path of the file that `found` is open on, as Windows names it.
std::string FinalPath(HANDLE handle) {
    DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
    if (length == 0) return std::string();
    std::wstring path(length, L'\0');
    length = GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED);
    path.resize(length);
    return Utf8Text(path);
}

}  // namespace

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
    FileFound found;
    if (FindFile(WideText(path), &found) != 0) return false;
    *identity = IdentityOf(found.information);
    return true;
}

int CheckOutput(const std::string& output, const InputFiles& inputs, OutputTarget* target,
                std::string* error) {
    *target = OutputTarget{output, false, 0, 0, 0, 0, 0, 0};
    if (IsDevicePath(output)) return *error = kNotRegularMessage, 0;
    std::wstring wide = WideText(output);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        int reason = LastErrorNumber();
        if (reason != ENOENT) return *error = CannotWrite(reason), 0;
        // A name ending in a separator can only be a folder.
        if (!output.empty() && IsPathSeparator(output.back()))
            return *error = CannotWrite(EISDIR), 0;
        return 1;
    }
    FileFound found;
    int reason = FindFile(wide, &found);
    bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (reason == ENOENT && link) return *error = "cannot write: a symbolic link to no file", 0;
    if (reason < 0) return *error = kNotRegularMessage, 0;
    if (reason != 0) return *error = CannotWrite(reason), 0;
    if ((found.information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return *error = CannotWrite(EISDIR), 0;
    auto input = inputs.files.find(IdentityOf(found.information));
    if (input != inputs.files.end())
        return *error = "would replace the " + Printable(input->second), 0;
    // A link is written through: its target is replaced.
    if (link) {
        target->path = FinalPath(found.handle);
        if (target->path.empty()) return *error = CannotWrite(LastErrorNumber()), 0;
    }
    target->exists = true;
    FileIdentity identity = IdentityOf(found.information);
    target->device = identity.first;
    target->inode = identity.second;
    target->links = found.information.nNumberOfLinks;
    return 1;
}

// A new file takes its folder's permissions, as Windows gives them.
int GiveAttributes(int, const OutputTarget&) { return 0; }

bool EmptyFile(int descriptor) {
    int reason = _chsize_s(descriptor, 0);
    if (reason != 0) errno = reason;
    return reason == 0;
}

int SyncToDisk(int descriptor) {
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)))
               ? 0
               : LastErrorNumber();
}

int MoveIntoPlace(const std::string& from, const std::string& to) {
    return MoveFileExW(WideText(from).c_str(), WideText(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastErrorNumber();
}

// Windows has no file without a name; every new file is made under one.
int OpenUnnamedBeside(const std::string&) { return -1; }

int NameUnnamedFile(int, const std::string&) { return ENOSYS; }

bool IsStandardOutput(const std::string& output) {
    if (output == "-") return true;
    HANDLE standard = GetStdHandle(STD_OUTPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION information;
    FileFound named;
    return standard != nullptr && standard != INVALID_HANDLE_VALUE &&
           GetFileType(standard) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(standard, &information) &&
           FindFile(WideText(output), &named) == 0 &&
           IdentityOf(named.information) == IdentityOf(information);
}

int WriteFileInPlace(const OutputTarget& target,
                     const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error) {
    if (!target.exists || target.links != 1) return ReplaceOutputFile(target, write, error);
    HANDLE handle = CreateFileW(WideText(target.path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return *error = CannotWrite(LastErrorNumber()), 0;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        IdentityOf(information) != FileIdentity(target.device, target.inode) ||
        information.nNumberOfLinks != 1) {
        CloseHandle(handle);
        return *error = "changed since it was checked; it is left as it is", 0;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (descriptor < 0) {
        CloseHandle(handle);
        return *error = CannotWrite(EMFILE), 0;
    }
    return WriteEmptiedFile(descriptor, write, error);
}
