// Menus as the window manager keeps them: a tree read from a menu template in
// the module's resources.
#ifndef QPV_PLATFORM_CORE_MENU_H
#define QPV_PLATFORM_CORE_MENU_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MenuItem {
    UINT flags;           // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED...
    UINT id;              // the WM_COMMAND identifier; 0 for popups and separators
    std::string text;     // UTF-8, with the template's '&' mnemonics and '\t' kept
    PlatformMenu* popup;  // the submenu of an MF_POPUP item, owned by the item
};

struct PlatformMenu {
    std::vector<MenuItem> items;
};

// Frees a menu and its submenus.
void FreeMenu(PlatformMenu* menu);

// The data of the resource of `type` and integer `id` in a file in the
// standard binary resource format: a run of entries, each a header (data
// size, header size, type, name, then version, flags, language, version and
// characteristics) and its data, both padded to 4 bytes. The first entry of
// that `id` counts, whatever its language. Returns false when there is none or
// the file is malformed before it.
bool FindResourceData(const uint8_t* file, size_t size, uint16_t type, uint16_t id,
                      const uint8_t** data, size_t* dataSize);

// Reads a standard menu template (version 0: a 4-byte header, then items of
// flags, identifier (not for popups) and UTF-16 text, each popup followed by
// its own items, MF_END closing a level). Returns none for anything else or a
// malformed template.
PlatformMenu* ParseMenuTemplate(const uint8_t* data, size_t size);

#endif
