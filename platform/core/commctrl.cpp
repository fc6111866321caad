// The common controls: the viewer uses none, so starting them does nothing.
#include <commctrl.h>

void WINAPI InitCommonControls(void) {}
