// The count of what keeps the DLL loaded: every live object it made and every
// lock of its class factory. DllCanUnloadNow says yes only at zero.
#ifndef QPV_EXPLORER_MODULE_COUNT_H
#define QPV_EXPLORER_MODULE_COUNT_H

#include <windows.h>

void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();

// The DLL's own module handle, from DllMain.
HMODULE ModuleHandle();

#endif
