// Between the render command's text and the Windows calls: UTF-8 paths as
// the wide strings the calls take and back, the calls' errors as the C
// library's error numbers, which the messages are written from, and what a
// path names.
#ifndef QPV_SYSTEM_WINDOWS_TEXT_H
#define QPV_SYSTEM_WINDOWS_TEXT_H

#include <string>

#include <windows.h>

// `text` (UTF-8) as UTF-16; bytes that are no UTF-8 become U+FFFD.
std::wstring WideText(const std::string& text);

// `text` (UTF-16) as UTF-8.
std::string Utf8Text(const std::wstring& text);

// The C library's error number nearest to the Windows error `error`.
int ErrorNumberOf(DWORD error);

// The same for the calling thread's last error, also set as errno.
int LastErrorNumber();

// What a path names, from a handle opened on it (through any link) to look at
// it, not to read or write it.
struct FileFound {
    HANDLE handle = INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION information{};
    FileFound() = default;
    FileFound(const FileFound&) = delete;
    FileFound& operator=(const FileFound&) = delete;
    ~FileFound() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Opens `path` into `found`. Returns 0, -1 when it is no file on a disk (a
// device), or the error number of why it cannot be opened.
int FindFile(const std::wstring& path, FileFound* found);

#endif
