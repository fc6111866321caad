// The thread's message queue: posting, sending and dispatching, and
// GetMessageA, which hands out the posted messages in order, then the quit
// message, then WM_PAINT for a window that needs painting, and otherwise waits
// for the back end.
#include <chrono>

#include "platform/core/backend.h"
#include "platform/core/window_manager.h"

namespace {

DWORD MessageTime() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}};
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// Removes and returns the first posted message that the filter (none: every
// window's and the thread's) lets through.
bool TakePosted(MSG* message, HWND filter, UINT filterMin, UINT filterMax) {
    auto& posted = gWindowManager.posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if ((filter == nullptr || it->hwnd == filter) &&
            InRange(it->message, filterMin, filterMax)) {
            *message = *it;
            posted.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr) return -1;
    for (;;) {
        if (window != nullptr && FindWindowRecord(window) == nullptr) return -1;
        if (TakePosted(message, window, filterMin, filterMax)) {
            return message->message == WM_QUIT ? 0 : TRUE;
        }
        // The quit message comes once the posted messages are taken; it belongs
        // to no window.
        if (gWindowManager.quitPosted && window == nullptr &&
            InRange(WM_QUIT, filterMin, filterMax)) {
            gWindowManager.quitPosted = false;
            *message = MakeMessage(nullptr, WM_QUIT, WPARAM(gWindowManager.quitCode), 0);
            return 0;
        }
        if (BackendPaintsFromQueue() && InRange(WM_PAINT, filterMin, filterMax)) {
            if (WindowRecord* invalid = FindWindowToPaint(window)) {
                *message = MakeMessage(invalid->handle, WM_PAINT, 0, 0);
                return TRUE;
            }
        }
        if (!BackendWaitForEvents()) return -1;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    WindowRecord* window = FindWindowRecord(message->hwnd);
    if (window == nullptr) return 0;
    return window->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && FindWindowRecord(window) == nullptr) return FALSE;
    gWindowManager.posted.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return 0;
    return window->procedure(handle, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    gWindowManager.quitPosted = true;
    gWindowManager.quitCode = exitCode;
}
