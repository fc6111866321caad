// The module's resources: the resource script compiled to the standard binary
// resource format and linked into the program (qpv_add_resources). Only a
// program that loads a menu needs them.
#include <windows.h>

#include "platform/core/backend.h"
#include "platform/core/menu.h"

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR menuName) {
    // Resources belong to the program's own module; names are numbers.
    if (instance != nullptr && instance != GetModuleHandleA(nullptr)) return nullptr;
    if (!IS_INTRESOURCE(menuName)) return nullptr;
    const uint8_t* data;
    size_t size;
    uint16_t id = uint16_t(reinterpret_cast<ULONG_PTR>(menuName));
    uint16_t type = uint16_t(reinterpret_cast<ULONG_PTR>(RT_MENU));
    if (!FindResourceData(kModuleResources, kModuleResources_SIZE, type, id, &data, &size)) {
        return nullptr;
    }
    return ParseMenuTemplate(data, size);
}
