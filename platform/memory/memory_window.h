// The in-memory back end's controls, for tests with no display. Windows are
// plain records whose client area is a pixel surface that painting draws into;
// these calls stand in for the user and the screen. Everything else goes
// through the Win32 calls, which behave as the GTK viewer's do: menus through
// GetMenu and the menu queries, windows through FindWindowA, the module
// through GetModuleHandleA(nullptr).
//
// A test that runs the program's own message loop queues steps with
// MemoryOnIdle: each runs once, in order, when GetMessageA has nothing to
// return (no posted message, no quit message, no window to paint or draw). When
// no step is left, GetMessageA returns -1 instead of waiting for ever.
#ifndef QPV_PLATFORM_MEMORY_MEMORY_WINDOW_H
#define QPV_PLATFORM_MEMORY_MEMORY_WINDOW_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/open_dialog.h"
#include "platform/core/window_manager.h"

// Client pixels the window has not painted since creation or a resize exposed
// them hold kUnpaintedPixel: the background is never erased for it.
// MemoryPixel's answer for a position outside the client area or a window
// that does not exist.
constexpr uint32_t kMemoryNoPixel = 0xFFFFFFFF;

// How the back end has invalid windows painted.
enum class MemoryPaintPath {
    // GetMessageA makes WM_PAINT for an invalid window, as the platform itself
    // does (the Windows build's path).
    kQueue,
    // As the GTK back end does (the Linux viewer's path): invalidation, or a
    // paint handed over outside a draw, requests a draw outside the queue. When
    // the queue is empty, before the next idle step, each visible window with
    // a request is drawn: the whole client area, erased first, gets WM_PAINT
    // sent at once. Invalidation during a draw requests nothing more.
    kDrawRequests,
};
// Sets the paint path from now on; MemoryReset goes back to kQueue.
void MemorySetPaintPath(MemoryPaintPath path);

// Queues `step` to run the next time the queue goes idle, after the steps
// already queued.
void MemoryOnIdle(std::function<void()> step);
// Drops the steps not yet run, so that GetMessageA fails once idle.
void MemoryClearIdleSteps();
size_t MemoryIdleStepsLeft();

// The user resizes the window so that its client area is width x height: the
// surface follows (newly exposed pixels kUnpaintedPixel), the window is
// invalidated as its class styles say, then gets WM_SIZE. FALSE when the
// window does not exist.
BOOL MemoryResize(HWND window, int width, int height);
// The user chooses the menu item `id`: WM_COMMAND with the identifier is
// posted. FALSE when the window's menu has no enabled item `id`.
BOOL MemoryChooseMenuItem(HWND window, UINT id);
// The user clicks the close button: WM_CLOSE is sent. FALSE when the window
// does not exist.
BOOL MemoryClickClose(HWND window);

// The client pixel at (x, y) as 0x00RRGGBB, or kMemoryNoPixel.
uint32_t MemoryPixel(HWND window, int x, int y);
// How many paints the window handed to the screen (EndPaint calls).
int MemoryPaintCount(HWND window);

// What the next Open dialogs answer, in order: a chosen path, or a cancel. A
// dialog with no answer queued cancels.
void MemoryAnswerOpen(const std::string& path);
void MemoryCancelOpen();
// How many Open dialogs were shown (calls with a structure size the platform
// knows), and what the last one was asked.
int MemoryOpenCalls();
const OpenRequest& MemoryLastOpen();

// Back to a fresh process: frees every window (sending nothing), class and
// queued message, the quit message, the steps, the dialog answers, paints
// from the queue and the folder the next Open dialog would start in.
void MemoryReset();

#endif
