// The paint cycle: the update region that invalidation grows, and BeginPaint
// and EndPaint, which validate it, erase through WM_ERASEBKGND, clip the
// device context to it and hand the painted client area to the back end. A
// window is painted either from the queue (GetMessageA's WM_PAINT) or, on the
// back end's draw, through DrawWindow.
#include <algorithm>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/window_manager.h"

namespace {

bool IntersectRect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

}  // namespace

WindowRecord* FindDcWindow(HDC dc) {
    if (dc == nullptr) return nullptr;
    for (auto& record : gWindowManager.windows) {
        if (&record->dc == dc) return record.get();
    }
    return nullptr;
}

RECT DcClip(const WindowRecord& window) {
    RECT client = ClientRect(window);
    RECT clip;
    if (!window.dc.clipped) return client;
    return IntersectRect(window.dc.clip, client, &clip) ? clip : RECT{0, 0, 0, 0};
}

void MarkInvalid(WindowRecord* window, const RECT* rect, bool erase) {
    RECT area;
    if (!IntersectRect(rect != nullptr ? *rect : ClientRect(*window), ClientRect(*window), &area)) {
        return;
    }
    if (window->invalid) {
        RECT& update = window->update;
        update = RECT{std::min(update.left, area.left), std::min(update.top, area.top),
                      std::max(update.right, area.right), std::max(update.bottom, area.bottom)};
    } else {
        window->update = area;
    }
    window->invalid = true;
    window->erase = window->erase || erase;
}

void InvalidateWindow(WindowRecord* window, const RECT* rect, bool erase) {
    MarkInvalid(window, rect, erase);
    if (window->invalid) BackendInvalidate(window);
}

bool DrawWindow(HWND handle) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return false;
    MarkInvalid(window, nullptr, true);
    SendMessageA(handle, WM_PAINT, 0, 0);
    return true;
}

WindowRecord* FindWindowToPaint(HWND filter) {
    for (auto& record : gWindowManager.windows) {
        if (record->invalid && record->visible && (filter == nullptr || record->handle == filter)) {
            return record.get();
        }
    }
    return nullptr;
}

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (handle == nullptr) {
        // Every window of the program.
        for (auto& record : gWindowManager.windows) InvalidateWindow(record.get(), nullptr, erase);
        return TRUE;
    }
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return FALSE;
    InvalidateWindow(window, rect, erase != FALSE);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr || paint == nullptr) return nullptr;
    // The update region is validated first, so that what the erase handler
    // invalidates is painted next time.
    bool erase = window->invalid && window->erase;
    RECT update = window->invalid ? window->update : RECT{0, 0, 0, 0};
    window->invalid = false;
    window->erase = false;
    HDC dc = &window->dc;
    dc->clipped = true;
    dc->clip = update;
    std::memset(paint, 0, sizeof(*paint));
    paint->hdc = dc;
    paint->rcPaint = update;
    // fErase tells the window that the background is still to be erased.
    if (erase) paint->fErase = SendMessageA(handle, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return FindWindowRecord(handle) != nullptr ? dc : nullptr;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT*) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return TRUE;
    window->dc.clipped = false;
    BackendPresent(window);
    return TRUE;
}
