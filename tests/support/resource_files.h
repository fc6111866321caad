// Files in the standard binary resource format and menu templates, built here
// byte by byte, for the menu tests and the menu fuzz seeds.
#ifndef QPV_TESTS_SUPPORT_RESOURCE_FILES_H
#define QPV_TESTS_SUPPORT_RESOURCE_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/test_files.h"

// The resource type of menus (RT_MENU).
constexpr uint16_t kMenuResourceType = 4;

void PutU16(Bytes* bytes, uint16_t value);
void PutU32(Bytes* bytes, uint32_t value);
// UTF-16 text and its terminating 0.
void PutText(Bytes* bytes, const std::u16string& text);

// A type or name: a number, or a string when `text` is given.
struct ResourceName {
    uint16_t number;
    std::u16string text;
};

// One entry of a binary resource file: header, then data, padded to 4 bytes.
void PutResource(Bytes* file, const ResourceName& type, const ResourceName& name,
                 const Bytes& data);

// A binary resource file starts with an empty entry.
Bytes ResourceFile();

// A menu template's header, for items to follow.
Bytes MenuTemplate(uint16_t version = 0);
// A menu template item with its flags, identifier and text.
void PutItem(Bytes* menu, uint16_t flags, uint16_t id, const std::u16string& text);
// A popup: MF_POPUP added to `flags`, no identifier; its items follow.
void PutPopup(Bytes* menu, uint16_t flags, const std::u16string& text);

// Popups within popups, as deep as a menu template may nest them.
constexpr int kDeepestMenuLevel = 16;

// A menu template read plainly, item by item, and written again with
// MenuTemplate, PutItem and PutPopup, as a menu reader's tree would be: an item
// with no identifier and no text gets MF_SEPARATOR, an unpaired surrogate
// becomes U+FFFD, and the header's extra bytes and what follows the last item
// are dropped. Empty when the bytes are not such a template of version 0.
Bytes PlainMenuTemplate(const uint8_t* data, size_t size);

#endif
