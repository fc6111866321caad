// Between the render command's text and the Windows calls: UTF-8 paths as
// the wide strings the calls take and back, and the calls' errors as the C
// library's error numbers, which the messages are written from.
#ifndef QPV_RENDER_COMMAND_WINDOWS_TEXT_H
#define QPV_RENDER_COMMAND_WINDOWS_TEXT_H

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

#endif
