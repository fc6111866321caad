// The window manager's records, shared by the calls written once for both back
// ends and by the back ends themselves. One thread: nothing here is locked.
#ifndef QPV_PLATFORM_CORE_WINDOW_MANAGER_H
#define QPV_PLATFORM_CORE_WINDOW_MANAGER_H

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/pixel_surface.h"

// What the back end keeps for each window; each back end defines it.
struct NativeWindow;

struct ClassRecord {
    ATOM atom;
    std::string name;
    UINT style;
    WNDPROC procedure;
    HINSTANCE instance;
    HCURSOR cursor;
    HBRUSH background;  // none: erasing draws nothing
};

// A device context: where a window's painting goes. Between BeginPaint and
// EndPaint drawing is clipped to the update region's rectangle.
struct PlatformDc {
    HWND window;
    bool clipped;
    RECT clip;
};

struct WindowRecord {
    HWND handle;  // never reused, so a stale handle finds nothing
    const ClassRecord* windowClass;
    WNDPROC procedure;
    std::string title;
    DWORD style;
    HMENU menu;  // destroyed with the window
    bool visible;
    bool destroying;
    // The update region, kept as its bounding rectangle, and whether painting
    // it must erase the background first.
    bool invalid;
    bool erase;
    RECT update;
    PixelSurface surface;  // the client area
    PlatformDc dc;
    NativeWindow* native;
};

// The client size a window gets for CW_USEDEFAULT.
constexpr int32_t kDefaultClientWidth = 960;
constexpr int32_t kDefaultClientHeight = 600;
// What newly exposed client pixels hold until the window paints them.
constexpr uint32_t kUnpaintedPixel = 0x00FF00FF;
// The handle GetModuleHandleA(nullptr) returns and the entry passes to
// WinMain: the classic base address of a program's image.
constexpr uintptr_t kModuleInstanceValue = 0x400000;

struct WindowManager {
    std::vector<std::unique_ptr<ClassRecord>> classes;
    std::vector<std::unique_ptr<WindowRecord>> windows;  // in creation order
    std::deque<MSG> posted;
    bool quitPosted;
    int quitCode;
    uintptr_t lastHandle;
    ATOM lastAtom;
};

extern WindowManager gWindowManager;

// The live window of `handle`, or none.
WindowRecord* FindWindowRecord(HWND handle);

// The window whose device context `dc` is, or none.
WindowRecord* FindDcWindow(HDC dc);

// Where drawing through the window's device context may go.
RECT DcClip(const WindowRecord& window);

// Adds `rect` (none: the whole client area) to the update region without
// asking the back end to repaint.
void MarkInvalid(WindowRecord* window, const RECT* rect, bool erase);

// The user resized the client area: the surface follows, the window is
// invalidated as its class styles say and gets WM_SIZE.
void ResizeClient(HWND window, int32_t width, int32_t height);

// Frees every window, class and queued message without sending anything, as
// when the process ends.
void ReleaseWindowManager();

// The hooks each back end defines.

// Makes the native window for a new record (title, menu, client size already
// set); (x, y) is the requested position or CW_USEDEFAULT.
bool BackendCreateWindow(WindowRecord* window, int x, int y);
void BackendDestroyWindow(WindowRecord* window);
void BackendShowWindow(WindowRecord* window, bool visible);
// The update region grew: have the window painted when the queue is empty.
void BackendInvalidate(WindowRecord* window);
// Whether GetMessageA makes WM_PAINT for invalid windows; otherwise the back
// end sends it when the native window draws.
bool BackendPaintsFromQueue();
// Waits for something to happen when the queue holds nothing for GetMessageA.
// Returns false when nothing ever will, and GetMessageA then fails.
bool BackendWaitForEvents();
// EndPaint: hand the painted client area to the screen.
void BackendPresent(WindowRecord* window);

#endif
