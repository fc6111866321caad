// The main window's procedure: painting the picture and the menu commands.
#ifndef QPV_WIN32_WINDOW_PROC_H
#define QPV_WIN32_WINDOW_PROC_H

#include <windows.h>

LRESULT CALLBACK ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
