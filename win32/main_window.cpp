// Start-up, the main window and the message loop.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "viewer/picture_state.h"
#include "win32/resources.h"
#include "win32/window_proc.h"

namespace {

constexpr char kClassName[] = "PictureViewerClass";
constexpr char kWindowTitle[] = "Quorvel Picture Viewer";

// The window procedure paints every pixel and declines erasing, so the class
// has no background brush.
ATOM RegisterViewerClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_CLASSDC;
    windowClass.lpfnWndProc = ViewerWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass);
}

HWND CreateMainWindow(HINSTANCE instance) {
    // Without its menu the window still comes up.
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(MENU_MAIN));
    return CreateWindowExA(0, kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                           menu, instance, nullptr);
}

// Runs until the quit message (0) or an error (negative), whose value is the
// exit status. Every window of the thread is served: the quit message belongs
// to none, and helper windows of input methods must not starve.
int RunMessageLoop() {
    MSG message;
    BOOL status;
    while ((status = GetMessageA(&message, nullptr, 0, 0)) > 0) DispatchMessageA(&message);
    return status;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ResetPictureState();
    InitCommonControls();
    // Failing to start returns the instance handle's value cut to int. That is
    // not 0 for the usual image bases (0x400000 here, 0x140000000 for a 64-bit
    // Windows program), but a handle whose low 32 bits are 0 would give 0.
    int status = int(reinterpret_cast<intptr_t>(instance));
    if (RegisterViewerClass(instance)) {
        HWND window = CreateMainWindow(instance);
        if (window != nullptr) {
            ShowWindow(window, SW_SHOW);
            status = RunMessageLoop();
        }
    }
    ReleasePictureState();
    return status;
}
