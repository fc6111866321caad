// The contract of a back end: what a new one defines, beside the core that is
// written once (window_manager.h has the records it reads and the core calls
// it may make, such as FindWindowRecord, ResizeClient and DrawWindow). Each
// back end also defines struct NativeWindow, what it keeps for a window.
//
// A back end is linked as an object library with the core library, the entry
// (main, which calls WinMain) and, for a program that loads its menu, the
// module's resources.
#ifndef QPV_PLATFORM_CORE_BACKEND_H
#define QPV_PLATFORM_CORE_BACKEND_H

#include <cstddef>
#include <string>

#include "platform/core/open_dialog.h"
#include "platform/core/window_manager.h"

// Windows.

// Makes the native window for a new record (title, menu, client size already
// set); (x, y) is the requested position or CW_USEDEFAULT.
bool BackendCreateWindow(WindowRecord* window, int x, int y);
void BackendDestroyWindow(WindowRecord* window);
void BackendShowWindow(WindowRecord* window, bool visible);

// Painting.

// The update region grew: have the window painted when the queue is empty.
void BackendInvalidate(WindowRecord* window);
// Whether GetMessageA makes WM_PAINT for invalid windows; otherwise the back
// end has the window painted when the native window draws (DrawWindow).
bool BackendPaintsFromQueue();
// EndPaint: hand the painted client area to the screen.
void BackendPresent(WindowRecord* window);

// The message queue.

// Waits for something to happen when the queue holds nothing for GetMessageA.
// Returns false when nothing ever will, and GetMessageA then fails.
bool BackendWaitForEvents();

// The Open dialog.

// Shows the dialog and returns true with the path and the filter the user
// chose, or false when the user cancels.
bool BackendAskOpenPath(const OpenRequest& request, std::string* path, size_t* chosenFilter);

// What the program links beside the back end.

// The module's resources in the standard binary resource format, which
// LoadMenuA reads: the resource script compiled and embedded by
// qpv_add_resources (platform/CMakeLists.txt).
extern const unsigned char kModuleResources[];
extern const std::size_t kModuleResources_SIZE;

#endif
