// Classes and windows: registering a class, creating, showing, finding and
// destroying windows, resizing their client area, and the default window
// procedure. The program is the only module.
#include <algorithm>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/menu.h"
#include "platform/core/window_manager.h"

// Keeps the one list of classes and windows that the other calls search, and drives a window
// through its life: a class is registered, a window is created from it, messages go to its
// procedure, and its record is freed. Callers hold handles, and FindWindowRecord turns a handle
// into its record. A window procedure may destroy its own window while it handles a message, so
// code that still needs the record after SendMessageA looks the handle up again. Native work goes
// through the Backend calls, and painting is only requested here, through InvalidateWindow.
WindowManager gWindowManager = {{}, {}, {}, false, 0, 0, 0};

namespace {

// Window handles count up from here in steps of 4, like the platform's.
constexpr uintptr_t kFirstWindowHandle = 0x10010;
// Class atoms of registered classes lie from 0xC000 up.
constexpr ATOM kFirstClassAtom = 0xC000;
// The system cursors LoadCursorA hands out.
PlatformCursor* const kArrowCursor = reinterpret_cast<PlatformCursor*>(uintptr_t(32512));

// Folds only A to Z, so bytes outside ASCII must match exactly.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    // At least one string has ended here, so they are equal only if both have: "Main" against
    // "MainWindow" compares the terminator with 'W' and fails.
    return *a == *b;
}

// A class by name, whatever its case.
ClassRecord* FindClass(LPCSTR name) {
    // A class atom passed in place of a name is a small integer, not a pointer, and must not be
    // read as text; classes are therefore found by name only.
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    for (auto& record : gWindowManager.classes) {
        if (EqualsIgnoringCase(record->name.c_str(), name)) return record.get();
    }
    return nullptr;
}

// The back end goes first: if a draw has lent the window other pixels, BackendDestroyWindow puts
// the window's own surface back, and that is the one to release. The record itself stays in the
// list for the caller to erase.
void FreeWindowRecord(WindowRecord* window) {
    if (window->native != nullptr) BackendDestroyWindow(window);
    FreeMenu(window->menu);
    window->menu = nullptr;
    ReleasePixelSurface(&window->surface);
}

// The handle is copied first because WM_SHOWWINDOW may destroy the window, which would leave the
// pointer dangling.
void ShowNow(WindowRecord* window) {
    HWND handle = window->handle;
    window->visible = true;
    SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
    window = FindWindowRecord(handle);
    if (window == nullptr) return;
    BackendShowWindow(window, true);
    InvalidateWindow(window, nullptr, true);
}

}  // namespace

// The pointer lasts only until the window is destroyed, so it must not be kept across a sent
// message.
WindowRecord* FindWindowRecord(HWND handle) {
    if (handle == nullptr) return nullptr;
    for (auto& record : gWindowManager.windows) {
        if (record->handle == handle) return record.get();
    }
    return nullptr;
}

RECT ClientRect(const WindowRecord& window) {
    return RECT{0, 0, window.surface.width, window.surface.height};
}

// The surface is resized before WM_SIZE goes out, so the procedure already sees the new client
// area. If the resize fails, the old size stays and no message is sent.
void ResizeClient(HWND handle, int32_t width, int32_t height) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return;
    width = std::clamp(width, 0, kMaxSurfaceSide);
    height = std::clamp(height, 0, kMaxSurfaceSide);
    int32_t oldWidth = window->surface.width;
    int32_t oldHeight = window->surface.height;
    // The GTK back end calls this on every draw; without this test each draw would send another
    // WM_SIZE.
    if (width == oldWidth && height == oldHeight) return;
    if (!ResizePixelSurface(&window->surface, width, height, kUnpaintedPixel)) return;
    // With CS_HREDRAW or CS_VREDRAW a change of width or height makes the whole
    // client area invalid; otherwise only what the window gained.
    UINT style = window->windowClass->style;
    if (((style & CS_HREDRAW) && width != oldWidth) ||
        ((style & CS_VREDRAW) && height != oldHeight)) {
        InvalidateWindow(window, nullptr, true);
    } else {
        // From 100 x 80 to 120 x 90 the strips are x 100 to 120 over the full height and y 80 to
        // 90 over the full width. A side that shrank gives an empty strip, as its old edge lies
        // past the new one.
        RECT right{oldWidth, 0, width, height};
        RECT below{0, oldHeight, width, height};
        InvalidateWindow(window, &right, true);
        InvalidateWindow(window, &below, true);
    }
    // Both sides fit the 16-bit halves of the parameter, as they are clamped to at most 32767.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

// Windows go before classes because each window record points at its class. The handle and atom
// counters are left alone, so later windows still get fresh handles.
void ReleaseWindowManager() {
    for (auto& record : gWindowManager.windows) FreeWindowRecord(record.get());
    gWindowManager.windows.clear();
    // A class's background brush goes with the class.
    for (auto& record : gWindowManager.classes) {
        if (record->background != nullptr) DeleteObject(record->background);
    }
    gWindowManager.classes.clear();
    gWindowManager.posted.clear();
    gWindowManager.quitPosted = false;
    gWindowManager.quitCode = 0;
}

HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) return nullptr;  // the program is the only module
    return reinterpret_cast<HINSTANCE>(kModuleInstanceValue);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow; the program has no cursor resources.
    if (instance != nullptr || cursorName != IDC_ARROW) return nullptr;
    return kArrowCursor;
}

// The class's instance, icon and cursor are not kept: the program is the only
// module, and the back ends show the system's arrow.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr) return 0;
    LPCSTR name = windowClass->lpszClassName;
    if (name == nullptr || IS_INTRESOURCE(name) || name[0] == '\0') return 0;
    if (windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) return 0;
    if (FindClass(name) != nullptr) return 0;  // already registered
    // ATOM has 16 bits: after 0xFFFF the sum wraps to 0, which the next test rejects. lastAtom
    // then stays at 0xFFFF, so later registrations fail too.
    ATOM atom = gWindowManager.lastAtom == 0 ? kFirstClassAtom : ATOM(gWindowManager.lastAtom + 1);
    if (atom < kFirstClassAtom) return 0;  // every atom is taken
    gWindowManager.lastAtom = atom;
    // Each record is allocated on its own, so the class pointers that windows hold stay valid when
    // the vector grows.
    gWindowManager.classes.push_back(std::make_unique<ClassRecord>(ClassRecord{
        name, windowClass->style, windowClass->lpfnWndProc, windowClass->hbrBackground}));
    return atom;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const ClassRecord* windowClass = FindClass(className);
    if (windowClass == nullptr) return nullptr;
    // Only top-level windows: no back end has child windows.
    if (parent != nullptr) return nullptr;

    auto record = std::make_unique<WindowRecord>();
    // The counter advances even if creation fails further down, so a handle value is not given out
    // twice: 0x10010, then 0x10014.
    uintptr_t handleValue =
        gWindowManager.lastHandle == 0 ? kFirstWindowHandle : gWindowManager.lastHandle + 4;
    gWindowManager.lastHandle = handleValue;
    record->handle = reinterpret_cast<HWND>(handleValue);
    record->windowClass = windowClass;
    record->procedure = windowClass->procedure;
    record->title = windowName != nullptr ? windowName : "";
    record->menu = menu;
    record->surface = PixelSurface{nullptr, 0, 0};
    record->dc = PlatformDc{false, RECT{0, 0, 0, 0}};
    // The back ends draw no frame: an explicit size is the client area's.
    int32_t clientWidth = width == CW_USEDEFAULT ? kDefaultClientWidth : width;
    // The width alone decides: with CW_USEDEFAULT there, a height of 300 is ignored and the client
    // area becomes 960 x 600.
    int32_t clientHeight = width == CW_USEDEFAULT ? kDefaultClientHeight : height;
    clientWidth = std::clamp(clientWidth, 0, kMaxSurfaceSide);
    clientHeight = std::clamp(clientHeight, 0, kMaxSurfaceSide);
    if (!ResizePixelSurface(&record->surface, clientWidth, clientHeight, kUnpaintedPixel)) {
        return nullptr;
    }
    if (!BackendCreateWindow(record.get(), x, y)) {
        record->menu = nullptr;  // still the caller's
        ReleasePixelSurface(&record->surface);
        return nullptr;
    }
    HWND handle = record->handle;
    // The window must be in the list before the first message, so that its procedure can use the
    // handle. From here the menu belongs to the window, and a refused creation frees it through
    // DestroyWindow.
    gWindowManager.windows.push_back(std::move(record));

    // The procedure sees the caller's own arguments, so a default width arrives as CW_USEDEFAULT,
    // not as 960.
    CREATESTRUCTA create{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
    // The two refusals differ: WM_NCCREATE refuses with 0, WM_CREATE with -1, so a procedure that
    // returns 0 for WM_CREATE goes on.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return nullptr;
    // ResizeClient reports only changes, so the initial size has to be sent here.
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(window->surface.width, window->surface.height));
    window = FindWindowRecord(handle);
    if (window == nullptr) return nullptr;
    if (style & WS_VISIBLE) ShowNow(window);
    return FindWindowRecord(handle) != nullptr ? handle : nullptr;
}

// Returns whether the window was visible before, not whether the call succeeded; showing a visible
// window does nothing.
BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return FALSE;
    bool wasVisible = window->visible;
    if (showCommand == SW_HIDE) {
        if (wasVisible) {
            window->visible = false;
            SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
            window = FindWindowRecord(handle);
            if (window != nullptr) BackendShowWindow(window, false);
        }
    } else if (!wasVisible) {
        // Every other command shows the window as it is.
        ShowNow(window);
    }
    return wasVisible ? TRUE : FALSE;
}

// The record stays findable while the two messages run, so the procedure can still use its window.
// The destroying flag makes a nested call return FALSE instead of starting again.
BOOL WINAPI DestroyWindow(HWND handle) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr || window->destroying) return FALSE;
    window->destroying = true;
    window->visible = false;
    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    // Messages posted to the window go with it.
    auto& posted = gWindowManager.posted;
    // This runs after both messages so that anything their handlers posted to the window is
    // dropped as well.
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [handle](const MSG& message) { return message.hwnd == handle; }),
                 posted.end());
    auto& windows = gWindowManager.windows;
    // Searched afresh, since the handlers may have created or destroyed other windows and shifted
    // the list.
    auto it = std::find_if(windows.begin(), windows.end(),
                           [handle](const auto& record) { return record->handle == handle; });
    if (it == windows.end()) return TRUE;  // released while it was being destroyed
    FreeWindowRecord(it->get());
    windows.erase(it);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return FindWindowRecord(window) != nullptr; }

// A null class or title matches every window, and the oldest match wins. Windows being destroyed
// are passed over.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    const ClassRecord* windowClass = nullptr;
    if (className != nullptr) {
        windowClass = FindClass(className);
        if (windowClass == nullptr) return nullptr;
    }
    for (auto& record : gWindowManager.windows) {
        if (record->destroying) continue;
        if (windowClass != nullptr && record->windowClass != windowClass) continue;
        if (windowName != nullptr && !EqualsIgnoringCase(record->title.c_str(), windowName)) {
            continue;
        }
        return record->handle;
    }
    return nullptr;
}

// maxCount includes the terminator: the title "Viewer" with maxCount 4 gives "Vie" and returns 3.
int WINAPI GetWindowTextA(HWND handle, LPSTR text, int maxCount) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr || text == nullptr || maxCount <= 0) return 0;
    int length = int(std::min(window->title.size(), size_t(maxCount - 1)));
    std::memcpy(text, window->title.data(), size_t(length));
    text[length] = '\0';
    return length;
}

HMENU WINAPI GetMenu(HWND handle) {
    WindowRecord* window = FindWindowRecord(handle);
    return window != nullptr ? window->menu : nullptr;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    *rect = ClientRect(*window);
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        // CreateWindowExA takes 0 as a refusal, so a procedure that passes this message on needs
        // TRUE for its window to exist.
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        case WM_ERASEBKGND: {
            // Erasing fills with the class brush; without one nothing is drawn.
            WindowRecord* window = FindWindowRecord(handle);
            if (window == nullptr || window->windowClass->background == nullptr) return 0;
            RECT client = ClientRect(*window);
            return FillRect(reinterpret_cast<HDC>(wParam), &client,
                            window->windowClass->background) != 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Nothing is drawn between the two calls, but the pair completes the paint cycle and
            // validates the update region, so the window is not asked to paint the same area
            // again.
            if (BeginPaint(handle, &paint) != nullptr) EndPaint(handle, &paint);
            return 0;
        }
    }
    return 0;
}
