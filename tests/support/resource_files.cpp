/*
 * Two halves share the little-endian writers: one appends resource entries and menu items to a
 * growing byte vector, the other parses a menu template and writes it back through the same item
 * writers. The parser keeps its position in one reader passed down the recursion, so a popup's
 * items are consumed before its next sibling. A failure at any depth returns false up to the top,
 * where the partial output is dropped.
 */
#include "tests/support/resource_files.h"

namespace {

// Menu item flags: a popup, the last item of a level, a separator (MF_POPUP,
// MF_END, MF_SEPARATOR).
constexpr uint16_t kPopupFlag = 0x0010;
constexpr uint16_t kEndFlag = 0x0080;
constexpr uint16_t kSeparatorFlag = 0x0800;

// The 0xFFFF word tells a number from text, so an empty string cannot be written as a name: {0,
// u""} becomes FF FF 00 00.
void PutName(Bytes* bytes, const ResourceName& name) {
    if (name.text.empty()) {
        PutU16(bytes, 0xFFFF);
        PutU16(bytes, name.number);
    } else {
        PutText(bytes, name.text);
    }
}

void PadTo4(Bytes* bytes) {
    while (bytes->size() % 4 != 0) bytes->push_back(0);
}

// A template being read: its bytes and how far the reading has come.
struct TemplateReader {
    const uint8_t* data;
    size_t size;
    size_t at;

    // The subtraction is unsigned, so `at` must never pass `size`; PlainMenuTemplate checks this
    // before the first read.
    bool Take(uint16_t* value) {
        if (size - at < 2) return false;
        *value = U16le(data + at);
        at += 2;
        return true;
    }
    // Peeks without advancing; `high` itself is outside the range.
    bool Next(uint16_t low, uint16_t high) const {
        return size - at >= 2 && U16le(data + at) >= low && U16le(data + at) < high;
    }
};

// UTF-16 text up to its 0, a surrogate without its other half as U+FFFD.
bool TakeTemplateText(TemplateReader* reader, std::u16string* text) {
    for (;;) {
        uint16_t unit;
        if (!reader->Take(&unit)) return false;
        if (unit == 0) return true;
        if (unit >= 0xD800 && unit < 0xDC00 && reader->Next(0xDC00, 0xE000)) {
            text->push_back(char16_t(unit));
            // Overwrites `unit` with the low half, which the shared push below then appends.
            reader->Take(&unit);
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = 0xFFFD;
        }
        text->push_back(char16_t(unit));
    }
}

// One level of items, up to the one marked MF_END, each popup's level after it.
bool TakeTemplateLevel(TemplateReader* reader, Bytes* out, int level) {
    if (level > kDeepestMenuLevel) return false;
    for (;;) {
        uint16_t flags;
        uint16_t id = 0;
        std::u16string text;
        if (!reader->Take(&flags)) return false;
        bool popup = (flags & kPopupFlag) != 0;
        if (!popup && !reader->Take(&id)) return false;
        if (!TakeTemplateText(reader, &text)) return false;
        if (popup) {
            PutPopup(out, flags, text);
            if (!TakeTemplateLevel(reader, out, level + 1)) return false;
        } else {
            if (id == 0 && text.empty()) flags |= kSeparatorFlag;
            PutItem(out, flags, id, text);
        }
        // Tested only after a popup's own level is read, since its end mark closes the level
        // holding the popup, not the one inside it.
        if (flags & kEndFlag) return true;
    }
}

}  // namespace

void PutU16(Bytes* bytes, uint16_t value) {
    bytes->push_back(uint8_t(value));
    bytes->push_back(uint8_t(value >> 8));
}

void PutU32(Bytes* bytes, uint32_t value) {
    PutU16(bytes, uint16_t(value));
    PutU16(bytes, uint16_t(value >> 16));
}

void PutText(Bytes* bytes, const std::u16string& text) {
    for (char16_t unit : text) PutU16(bytes, unit);
    PutU16(bytes, 0);
}

void PutResource(Bytes* file, const ResourceName& type, const ResourceName& name,
                 const Bytes& data) {
    Bytes header;
    PutName(&header, type);
    PutName(&header, name);
    PadTo4(&header);
    PutU32(&header, 0);       // data version
    PutU16(&header, 0x1030);  // memory flags
    PutU16(&header, 2057);    // language
    PutU32(&header, 0);       // version
    PutU32(&header, 0);       // characteristics
    PutU32(file, uint32_t(data.size()));
    // The header size counts the two size fields too: two numeric names take 8 bytes and the fixed
    // fields 16, so 24 + 8 gives 32.
    PutU32(file, uint32_t(header.size() + 8));
    file->insert(file->end(), header.begin(), header.end());
    file->insert(file->end(), data.begin(), data.end());
    PadTo4(file);
}

Bytes ResourceFile() {
    Bytes file;
    PutResource(&file, {0, u""}, {0, u""}, {});
    return file;
}

Bytes MenuTemplate(uint16_t version) {
    Bytes menu;
    PutU16(&menu, version);
    PutU16(&menu, 0);
    return menu;
}

void PutItem(Bytes* menu, uint16_t flags, uint16_t id, const std::u16string& text) {
    PutU16(menu, flags);
    PutU16(menu, id);
    PutText(menu, text);
}

void PutPopup(Bytes* menu, uint16_t flags, const std::u16string& text) {
    PutU16(menu, uint16_t(flags | kPopupFlag));
    PutText(menu, text);
}

Bytes PlainMenuTemplate(const uint8_t* data, size_t size) {
    if (size < 4 || U16le(data) != 0) return {};
    // The second word counts extra header bytes before the items: a value of 2 starts reading at
    // byte 6.
    TemplateReader reader{data, size, 4 + size_t(U16le(data + 2))};
    if (reader.at > size) return {};
    Bytes out = MenuTemplate();
    return TakeTemplateLevel(&reader, &out, 0) ? out : Bytes{};
}
