// Arbitrary bytes as a file in the binary resource format, from which the
// viewer's menu is read as LoadMenuA reads it, and the same bytes as a menu
// template of their own. A resource found lies inside the file. Differential:
// the menu reader must read the templates that PlainMenuTemplate reads, and
// its tree, written out, must be that plain reading byte for byte. Every menu
// read answers the menu queries as its tree says.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/menu.h"
#include "tests/support/resource_files.h"
#include "win32/resources.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

// The UTF-16 units of the UTF-8 `text`, which must be well formed.
std::u16string Utf16(const std::string& text) {
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = uint8_t(text[i]);
        size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        Check(lead < 0x80 || (lead >= 0xC2 && lead < 0xF5));
        Check(text.size() - i > extra);
        uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            uint8_t next = uint8_t(text[i + k]);
            Check((next & 0xC0) == 0x80);
            code = code << 6 | (next & 0x3Fu);
        }
        Check(code != 0 && code < 0x110000 && (code < 0xD800 || code >= 0xE000));
        if (code >= 0x10000) {
            units.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(char16_t(code));
        }
        i += 1 + extra;
    }
    return units;
}

// Checks every level of `menu` against the menu queries.
void CheckLevel(HMENU menu, int level) {
    Check(level <= kDeepestMenuLevel);
    int count = GetMenuItemCount(menu);
    Check(count > 0 && size_t(count) == menu->items.size());
    for (int i = 0; i < count; ++i) {
        const MenuItem& item = menu->items[size_t(i)];
        Check(item.flags <= 0xFFFF && !(item.flags & MF_END) && item.id <= 0xFFFF);
        Check((item.popup != nullptr) == ((item.flags & MF_POPUP) != 0));
        char text[64];
        size_t shown = std::min(item.text.size(), sizeof text - 1);
        Check(GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION) == int(shown));
        Check(std::memcmp(text, item.text.data(), shown) == 0 && text[shown] == '\0');
        Check(GetMenuStringA(menu, UINT(i), nullptr, 0, MF_BYPOSITION) == int(item.text.size()));
        Check(GetMenuState(menu, UINT(i), MF_BYPOSITION) != UINT(-1));
        Check(GetSubMenu(menu, i) == item.popup);
        if (item.popup != nullptr) {
            Check(item.id == 0 && GetMenuItemID(menu, i) == UINT(-1));
            CheckLevel(item.popup, level + 1);
        } else {
            Check(GetMenuItemID(menu, i) == item.id);
        }
    }
    Check(GetSubMenu(menu, count) == nullptr && GetMenuItemID(menu, count) == UINT(-1));
    Check(GetMenuStringA(menu, UINT(count), nullptr, 0, MF_BYPOSITION) == 0);
}

// The items of `menu` as a template writes them, MF_END on each level's last.
void PutLevel(Bytes* out, const PlatformMenu& menu) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        uint16_t flags = uint16_t(item.flags | (i + 1 == menu.items.size() ? MF_END : 0));
        if (item.popup != nullptr) {
            PutPopup(out, flags, Utf16(item.text));
            PutLevel(out, *item.popup);
        } else {
            PutItem(out, flags, uint16_t(item.id), Utf16(item.text));
        }
    }
}

void ReadMenu(const uint8_t* data, size_t size) {
    HMENU menu = ParseMenuTemplate(data, size);
    Bytes plain = PlainMenuTemplate(data, size);
    Check((menu != nullptr) == !plain.empty());
    if (menu == nullptr) return;
    CheckLevel(menu, 0);
    Bytes written = MenuTemplate();
    PutLevel(&written, *menu);
    Check(written == plain);
    DestroyMenu(menu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* found;
    size_t foundSize;
    uint16_t type = uint16_t(reinterpret_cast<ULONG_PTR>(RT_MENU));
    if (FindResourceData(data, size, type, MENU_MAIN, &found, &foundSize)) {
        Check(found >= data && foundSize <= size && size_t(found - data) <= size - foundSize);
        ReadMenu(found, foundSize);
    }
    ReadMenu(data, size);
    return 0;
}
