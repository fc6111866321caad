// The window manager's records, shared by the calls written once for both back
// ends and by the back ends themselves, and the core calls that those files
// share. One thread: nothing here is locked. What a back end defines is in
// backend.h.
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
    std::string name;
    UINT style;
    WNDPROC procedure;
    HBRUSH background;  // none: erasing draws nothing
};

// A device context: where a window's painting goes. Between BeginPaint and
// EndPaint drawing is clipped to the update region's rectangle.
struct PlatformDc {
    bool clipped;
    RECT clip;
};

struct WindowRecord {
    HWND handle;  // never reused, so a stale handle finds nothing
    const ClassRecord* windowClass;
    WNDPROC procedure;
    std::string title;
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

// Classes and windows (window.cpp).

// The live window of `handle`, or none.
WindowRecord* FindWindowRecord(HWND handle);

// The whole client area, at the origin.
RECT ClientRect(const WindowRecord& window);

// The user resized the client area: the surface follows, the window is
// invalidated as its class styles say and gets WM_SIZE.
void ResizeClient(HWND window, int32_t width, int32_t height);

// Frees every window, class and queued message without sending anything, as
// when the process ends.
void ReleaseWindowManager();

// The paint cycle (paint.cpp).

// The window whose device context `dc` is, or none.
WindowRecord* FindDcWindow(HDC dc);

// Where drawing through the window's device context may go.
RECT DcClip(const WindowRecord& window);

// Adds `rect` (none: the whole client area) to the update region without
// asking the back end to repaint.
void MarkInvalid(WindowRecord* window, const RECT* rect, bool erase);

// Adds `rect` (none: the whole client area) to the update region and, when
// the region is not empty, asks the back end to have the window painted.
void InvalidateWindow(WindowRecord* window, const RECT* rect, bool erase);

// The native window draws now, as GTK's draw signal asks: the whole client
// area becomes the update region, to be erased first (which, for a class
// without a background brush, draws nothing), and the window gets WM_PAINT at
// once, outside the queue. False when the window does not exist.
bool DrawWindow(HWND window);

// The first visible window with an update region that the filter (none: every
// window) lets through, for GetMessageA to send WM_PAINT.
WindowRecord* FindWindowToPaint(HWND filter);

#endif
