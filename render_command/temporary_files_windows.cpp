#include <cerrno>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "render_command/temporary_files.h"
#include "system/windows_text.h"

namespace {

// The held files by slot; an empty path is a free slot. The console's events
// come on a thread of their own, which takes the lock as the run's threads
// do, so the handler never sees a file half made.
struct Registry {
    std::mutex lock;
    bool ending = false;  // set by the handler, which keeps the lock
    std::vector<std::wstring> paths;
};

Registry gRegistry;

// Characters for the six of a temporary name.
constexpr char kNameCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Six characters new for each try of the process, in place of "XXXXXX".
void NameFile(std::string* path, unsigned attempt) {
    static unsigned counter = 0;
    unsigned long long value = GetTickCount64() * 2654435761u ^
                               (unsigned long long)GetCurrentProcessId() << 20 ^ ++counter ^
                               (unsigned long long)attempt << 40;
    for (size_t i = path->size() - 6; i < path->size(); ++i) {
        (*path)[i] = kNameCharacters[value % 36];
        value /= 36;
    }
}

// Ctrl+C, Ctrl+Break, the console closed, the user logging off, the system
// shutting down: the held files go, no new one is made, and the process ends
// at once with the status that the system's own handler gives it
// (STATUS_CONTROL_C_EXIT), as a signal ends it on POSIX systems: nothing more
// is written, and no other thread runs on.
BOOL WINAPI OnConsoleEvent(DWORD) {
    gRegistry.lock.lock();  // never unlocked: the process is ending
    gRegistry.ending = true;
    for (const std::wstring& path : gRegistry.paths)
        if (!path.empty()) DeleteFileW(path.c_str());
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// A slot for `path`; the lock is held.
int TakeSlot(std::wstring path) {
    for (size_t i = 0; i < gRegistry.paths.size(); ++i) {
        if (!gRegistry.paths[i].empty()) continue;
        gRegistry.paths[i] = std::move(path);
        return int(i);
    }
    gRegistry.paths.push_back(std::move(path));
    return int(gRegistry.paths.size() - 1);
}

// Makes the new file `path` (it must not exist) and holds it; the lock is
// held. Returns 1, or 0 with errno set (EEXIST when it exists).
int MakeHeldFile(const std::string& path, TemporaryFile* file) {
    std::wstring wide = WideText(path);
    // Shared for deleting, so that the handler can remove it while a thread
    // still writes it.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return errno = LastErrorNumber(), 0;
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        DeleteFileW(wide.c_str());
        return errno = EMFILE, 0;
    }
    file->descriptor = descriptor;
    file->path = path;
    file->slot = TakeSlot(std::move(wide));
    return 1;
}

}  // namespace

int CreateTemporaryFile(const std::string& pattern, TemporaryFile* file) {
    if (pattern.size() < 6) return errno = EINVAL, 0;
    std::lock_guard<std::mutex> hold(gRegistry.lock);
    if (gRegistry.ending) return errno = EINTR, 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string path = pattern;
        NameFile(&path, attempt);
        if (MakeHeldFile(path, file)) return 1;
        if (errno != EEXIST) return 0;
    }
    return errno = EEXIST, 0;
}

int CreateNewHeldFile(const std::string& path, TemporaryFile* file) {
    std::lock_guard<std::mutex> hold(gRegistry.lock);
    if (gRegistry.ending) return errno = EINTR, 0;
    return MakeHeldFile(path, file);
}

void ReleaseTemporaryFile(TemporaryFile* file) {
    if (file->slot < 0) return;
    std::lock_guard<std::mutex> hold(gRegistry.lock);
    gRegistry.paths[size_t(file->slot)].clear();
    file->slot = -1;
}

void RemoveTemporaryFilesOnSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
