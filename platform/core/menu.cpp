// Menu templates in the binary resource format, and the menu queries.
#include "platform/core/menu.h"

#include <cstring>

#include "base/bytes.h"

namespace {

// A resource's type or name is either 0xFFFF and a 16-bit number, or a
// NUL-terminated UTF-16 string.
constexpr uint16_t kOrdinalMark = 0xFFFF;
// The fields after the type and name: data version (4), memory flags (2),
// language (2), version (4), characteristics (4).
constexpr size_t kHeaderTail = 16;
// Popups deeper than this are taken as a malformed template.
constexpr int kMaxMenuDepth = 16;

// A forward cursor over a bounded run of bytes that it does not own. The offset counts from
// `data`, and the Take functions below fail instead of reading past `size`.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// The first comparison guards the subtraction: an offset moved beyond the end, as the header skip
// in ParseMenuTemplate can do, would otherwise wrap to a huge remainder and pass.
bool HasBytes(const Reader& reader, size_t count) {
    return reader.offset <= reader.size && reader.size - reader.offset >= count;
}

// On failure neither the offset nor `value` changes.
bool TakeU16(Reader* reader, uint16_t* value) {
    if (!HasBytes(*reader, 2)) return false;
    *value = ReadU16le(reader->data + reader->offset);
    reader->offset += 2;
    return true;
}

// A type or name field: sets `ordinal` to its number, or to -1 for a string.
bool TakeNameOrOrdinal(Reader* reader, int32_t* ordinal) {
    uint16_t first;
    if (!TakeU16(reader, &first)) return false;
    if (first == kOrdinalMark) {
        uint16_t number;
        if (!TakeU16(reader, &number)) return false;
        *ordinal = number;
        return true;
    }
    *ordinal = -1;
    // The first unit is already taken, so an empty string, whose first unit is the NUL, reads
    // nothing more.
    for (uint16_t unit = first; unit != 0;) {
        if (!TakeU16(reader, &unit)) return false;
    }
    return true;
}

// Writes one to four bytes by the size of the code point: U+00E9 gives 0xC3 0xA9. Surrogates are
// not checked here; TakeText replaces them beforehand.
void AppendUtf8(std::string* text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text->push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        text->push_back(char(0xC0 | codePoint >> 6));
        text->push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text->push_back(char(0xE0 | codePoint >> 12));
        text->push_back(char(0x80 | (codePoint >> 6 & 0x3F)));
        text->push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        text->push_back(char(0xF0 | codePoint >> 18));
        text->push_back(char(0x80 | (codePoint >> 12 & 0x3F)));
        text->push_back(char(0x80 | (codePoint >> 6 & 0x3F)));
        text->push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

// A NUL-terminated UTF-16 string as UTF-8; an unpaired surrogate becomes U+FFFD.
bool TakeText(Reader* reader, std::string* text) {
    for (;;) {
        uint16_t unit;
        if (!TakeU16(reader, &unit)) return false;
        if (unit == 0) return true;
        uint32_t codePoint = unit;
        // The next unit is only peeked at and is consumed if it completes the pair; otherwise the
        // next round reads it as a character of its own. 0xD83D 0xDE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && HasBytes(*reader, 2)) {
            uint16_t low = ReadU16le(reader->data + reader->offset);
            if (low >= 0xDC00 && low < 0xE000) {
                reader->offset += 2;
                codePoint = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        if (codePoint >= 0xD800 && codePoint < 0xE000) codePoint = 0xFFFD;
        AppendUtf8(text, codePoint);
    }
}

// Reads one level of items, up to and including the one marked MF_END.
bool ParseMenuItems(Reader* reader, PlatformMenu* menu, int depth) {
    // The root level is depth 0, so 17 nested levels pass. The limit bounds the recursion, whose
    // depth the data decides.
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        uint16_t flags;
        if (!TakeU16(reader, &flags)) return false;
        // MF_END only closes a level in the template. Left in, it would show up in GetMenuState as
        // item state, since it shares its bit with MF_HILITE.
        MenuItem item{UINT(flags & ~MF_END), 0, std::string(), nullptr};
        uint16_t id = 0;
        if (!(flags & MF_POPUP) && !TakeU16(reader, &id)) return false;
        item.id = id;
        if (!TakeText(reader, &item.text)) return false;
        if (flags & MF_POPUP) {
            item.popup = new PlatformMenu();
            // The popup joins the tree before its own items are read, so that FreeMenu on the root
            // also frees it when the nested parse fails.
            menu->items.push_back(item);
            if (!ParseMenuItems(reader, item.popup, depth + 1)) return false;
        } else {
            // The resource compiler writes a separator as an item with no
            // identifier and no text.
            if (id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
            menu->items.push_back(item);
        }
        // Tested on the raw flags and after any submenu: a last item that is a popup closes this
        // level only once its own items are read.
        if (flags & MF_END) return true;
    }
}

// The item at `position`, or with identifier `item` anywhere in the tree.
const MenuItem* FindMenuItem(const PlatformMenu* menu, UINT item, UINT flags) {
    if (menu == nullptr) return nullptr;
    // A position counts within this menu alone; only identifiers are searched for in submenus.
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (const MenuItem& entry : menu->items) {
        if (entry.popup != nullptr) {
            // Depth first, in template order, so the first of duplicate identifiers wins. A popup
            // is never itself a match, and separators are skipped so that their 0 does not answer
            // a search for identifier 0.
            if (const MenuItem* found = FindMenuItem(entry.popup, item, flags)) return found;
        } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

// Submenus go with their parent, so a handle from GetSubMenu is dead once the root is freed. Plain
// items pass null here.
void FreeMenu(PlatformMenu* menu) {
    if (menu == nullptr) return;
    for (MenuItem& item : menu->items) FreeMenu(item.popup);
    delete menu;
}

bool FindResourceData(const uint8_t* file, size_t size, uint16_t type, uint16_t id,
                      const uint8_t** data, size_t* dataSize) {
    size_t offset = 0;
    while (size - offset >= 8) {
        uint32_t entryDataSize = ReadU32le(file + offset);
        uint32_t headerSize = ReadU32le(file + offset + 4);
        // The order of the checks matters: each proves that the next subtraction cannot wrap.
        if (headerSize < 8 || headerSize > size - offset) return false;
        if (entryDataSize > size - offset - headerSize) return false;
        // The cursor starts after the two size fields and is bounded by the header, so an
        // unterminated name cannot run on into the data.
        Reader header{file + offset, headerSize, 8};
        int32_t entryType;
        int32_t entryName;
        if (!TakeNameOrOrdinal(&header, &entryType)) return false;
        if (!TakeNameOrOrdinal(&header, &entryName)) return false;
        // Names can end off a 4-byte boundary: a numeric type and a two-letter name end at 8 + 4 +
        // 6 = 18, so the tail starts at 20.
        header.offset = (header.offset + 3) / 4 * 4;
        if (!HasBytes(header, kHeaderTail)) return false;
        // A string type or name reads as -1, which no 16-bit number equals.
        if (entryType == type && entryName == id) {
            *data = file + offset + headerSize;
            *dataSize = entryDataSize;
            return true;
        }
        // A 32-byte header with 10 bytes of data puts the next entry 44 bytes on.
        size_t next = (size_t(headerSize) + entryDataSize + 3) / 4 * 4;
        // Stopping here keeps `offset` below `size`, which the loop condition relies on, and lets
        // the last entry lack its padding.
        if (next >= size - offset) return false;
        offset += next;
    }
    return false;
}

// The caller owns the returned tree and releases it with FreeMenu or DestroyMenu.
PlatformMenu* ParseMenuTemplate(const uint8_t* data, size_t size) {
    Reader reader{data, size, 0};
    uint16_t version;
    uint16_t headerExtra;
    if (!TakeU16(&reader, &version) || !TakeU16(&reader, &headerExtra)) return nullptr;
    if (version != 0) return nullptr;  // 1 is the extended template
    // May land past the end; the first read of an item then fails.
    reader.offset += headerExtra;
    PlatformMenu* menu = new PlatformMenu();
    if (!ParseMenuItems(&reader, menu, 0)) {
        FreeMenu(menu);
        return nullptr;
    }
    return menu;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    if (menu == nullptr) return FALSE;
    FreeMenu(menu);
    return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    if (position < 0) return nullptr;
    const MenuItem* item = FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    // The submenu still belongs to its parent item. A plain item gives null, just as a missing
    // position does.
    return item != nullptr ? item->popup : nullptr;
}

int WINAPI GetMenuItemCount(HMENU menu) { return menu != nullptr ? int(menu->items.size()) : -1; }

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    if (position < 0) return UINT(-1);
    const MenuItem* item = FindMenuItem(menu, UINT(position), MF_BYPOSITION);
    if (item == nullptr || item->popup != nullptr) return UINT(-1);
    return item->id;
}

// A popup is found only with MF_BYPOSITION. One with three items and no flag but MF_POPUP (0x10)
// gives 0x310.
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuItem* entry = FindMenuItem(menu, item, flags);
    if (entry == nullptr) return UINT(-1);
    // A popup reports its number of items in the high byte.
    if (entry->popup != nullptr)
        return UINT(entry->popup->items.size()) << 8 | (entry->flags & 0xFF);
    return entry->flags;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags) {
    const MenuItem* entry = FindMenuItem(menu, item, flags);
    if (entry == nullptr) return 0;
    int length = int(entry->text.size());
    // Without a buffer the result is the length in UTF-8 bytes, not counting the NUL.
    if (text == nullptr) return length;
    if (maxCount <= 0) return 0;
    // One byte is kept for the NUL: 8 bytes of text with a `maxCount` of 5 copy 4.
    int copied = length < maxCount - 1 ? length : maxCount - 1;
    std::memcpy(text, entry->text.data(), size_t(copied));
    text[copied] = '\0';
    return copied;
}
