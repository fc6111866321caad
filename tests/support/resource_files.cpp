#include "tests/support/resource_files.h"

namespace {

// The menu item flag of a popup (MF_POPUP).
constexpr uint16_t kPopupFlag = 0x0010;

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
