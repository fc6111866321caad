// Window classes for the tests of the platform layer and of the viewer's
// window, on the in-memory back end.
#ifndef QPV_TESTS_SUPPORT_WINDOW_CLASSES_H
#define QPV_TESTS_SUPPORT_WINDOW_CLASSES_H

#include <windows.h>

// Registers the class `name` of the program's module with `procedure`, the
// class styles `style` and the background brush (none: erasing draws nothing);
// the class atom, or 0 when the class cannot be registered.
inline ATOM RegisterTestClass(const char* name, WNDPROC procedure = DefWindowProcA, UINT style = 0,
                              HBRUSH background = nullptr) {
    WNDCLASSA windowClass = {};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass);
}

#endif
