// Arbitrary bytes as a file in the binary resource format, from which the
// viewer's menu is read as LoadMenuA reads it, and the same bytes as a menu
// template of their own; every menu read is walked through the menu queries
// and destroyed.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/core/menu.h"
#include "win32/resources.h"

namespace {

void Walk(HMENU menu) {
    char text[64];
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        GetMenuState(menu, UINT(i), MF_BYPOSITION);
        GetMenuItemID(menu, i);
        Walk(GetSubMenu(menu, i));
    }
}

void ReadMenu(const uint8_t* data, size_t size) {
    HMENU menu = ParseMenuTemplate(data, size);
    Walk(menu);
    DestroyMenu(menu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* found;
    size_t foundSize;
    uint16_t type = uint16_t(reinterpret_cast<ULONG_PTR>(RT_MENU));
    if (FindResourceData(data, size, type, MENU_MAIN, &found, &foundSize)) {
        ReadMenu(found, foundSize);
    }
    ReadMenu(data, size);
    return 0;
}
