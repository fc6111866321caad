// The common controls call the viewer makes at start-up, declared for Linux.
#ifndef QPV_PLATFORM_COMMCTRL_H
#define QPV_PLATFORM_COMMCTRL_H

#include <windows.h>

void WINAPI InitCommonControls(void);

#endif
