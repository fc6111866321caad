// Menus: the viewer's menu as LoadMenuA reads it from the compiled resource
// script, the binary resource and menu template readers on files made here,
// and the menu a window carries. Damaged resources are read by the fuzz target
// fuzz_menu_resource, whose seeds hold every cut and damaged byte of the
// viewer's compiled menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/menu.h"
#include "platform/memory/memory_window.h"
#include "tests/support/resource_files.h"
#include "tests/support/window_classes.h"
#include "win32/resources.h"

namespace {

// Reading by position also reaches popups and separators, which have no identifier to look up.
// Labels in these tests fit the 64 bytes; a longer one would be cut.
std::string ItemText(HMENU menu, int position) {
    char text[64];
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The menu as one line: items separated by '|', popups in brackets, ids after
// '=', separators as '-'.
std::string Describe(HMENU menu) {
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (i > 0) out += '|';
        // Popups must be tested before separators. The state of a popup carries its item count in
        // the high byte, so one with eight items gives 8 << 8 = 0x800, the same bit as
        // MF_SEPARATOR.
        if (HMENU popup = GetSubMenu(menu, i)) {
            out += ItemText(menu, i) + "[" + Describe(popup) + "]";
        } else if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) {
            out += '-';
        } else {
            out += ItemText(menu, i) + "=" + std::to_string(GetMenuItemID(menu, i));
        }
    }
    return out;
}

// Null means either that the file has no such menu or that its template was refused. Otherwise the
// caller owns the menu and destroys it.
HMENU ParseFile(const Bytes& file, uint16_t id) {
    const uint8_t* data;
    size_t size;
    // data and size have no value until the search succeeds, so a failure has to return before
    // they are read.
    if (!FindResourceData(file.data(), file.size(), kMenuResourceType, id, &data, &size))
        return nullptr;
    return ParseMenuTemplate(data, size);
}

TEST(PlatformMenuTest, LoadsTheViewersMenuFromTheCompiledResourceScript) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MENU_MAIN));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Describe(menu),
              "File[Open...=57601|-|Exit=40002]|View[Mode[Mode 0=40004|Mode 1=40005|Mode "
              "2=40006]]");
    // The high byte is the number of items in the popup: Open, the separator and Exit make 3, so
    // the state is 0x310.
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), UINT(3 << 8 | MF_POPUP));
    char text[8];
    // The command sits two levels down, in Mode under View, so a search by command has to descend
    // into popups.
    EXPECT_EQ(GetMenuStringA(menu, CMD_MODE2, text, sizeof text, MF_BYCOMMAND), 6);
    EXPECT_STREQ(text, "Mode 2");
    // A size of 3 leaves room for two characters and the NUL, and the result counts the characters
    // copied without the NUL.
    EXPECT_EQ(GetMenuStringA(menu, CMD_EXIT, text, 3, MF_BYCOMMAND), 2) << "cut to fit";
    EXPECT_STREQ(text, "Ex");
    DestroyMenu(menu);

    menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(MENU_MAIN));  // the program's own module
    EXPECT_NE(menu, nullptr);
    DestroyMenu(menu);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(MENU_MAIN + 1)), nullptr);
    EXPECT_EQ(LoadMenuA(nullptr, "MENU_MAIN"), nullptr) << "the menu has a number, not a name";
    // A handle that is not the program's own module must not fall back to the program's menu.
    EXPECT_EQ(
        LoadMenuA(reinterpret_cast<HINSTANCE>(uintptr_t(0x10000000)), MAKEINTRESOURCEA(MENU_MAIN)),
        nullptr);
}

TEST(PlatformMenuTest, FindsTheMenuAmongOtherResources) {
    Bytes menu = MenuTemplate();
    PutItem(&menu, MF_END, 7, u"Wanted");
    // The decoys carry a different label and identifier, so picking a wrong resource shows in the
    // description.
    Bytes other = MenuTemplate();
    PutItem(&other, MF_END, 8, u"Wrong");
    Bytes file = ResourceFile();
    PutResource(&file, {4, u""}, {0, u"NAMED"}, other);      // a string name
    PutResource(&file, {5, u""}, {101, u""}, other);         // a dialog of the same number
    // Three data bytes are padded before the next header. A reader that did not round up would
    // look for the wanted menu at the wrong offset.
    PutResource(&file, {0, u"ODD"}, {101, u""}, {1, 2, 3});  // odd data size, padded
    PutResource(&file, {4, u""}, {101, u""}, menu);
    PutResource(&file, {4, u""}, {101, u""}, other);  // another language: the first counts
    HMENU found = ParseFile(file, 101);
    EXPECT_EQ(Describe(found), "Wanted=7");
    DestroyMenu(found);
    EXPECT_EQ(ParseFile(file, 102), nullptr);
}

TEST(PlatformMenuTest, ReadsTheStandardMenuTemplate) {
    struct Case {
        const char* name;
        Bytes menu;
        const char* expected;  // none: refused
    };
    // MF_END marks the last entry of a level, and the entries of a popup follow it directly.
    // "Inner" is the last of "&Top", "Deep" ends "Inner" and with it "&Top", so "Last" is back on
    // the top level.
    Bytes nested = MenuTemplate();
    PutPopup(&nested, 0, u"&Top");
    PutItem(&nested, MF_GRAYED, 1, u"Grey\tCtrl+G");
    PutPopup(&nested, MF_END, u"Inner");
    // No flags, identifier 0 and an empty text together are read as a separator.
    PutItem(&nested, 0, 0, u"");
    PutItem(&nested, MF_END, 2, u"Deep");
    PutItem(&nested, MF_END, 3, u"Last");
    Bytes unicode = MenuTemplate();
    // The second character takes two UTF-16 units, which must be joined into one four-byte UTF-8
    // sequence.
    PutItem(&unicode, MF_END, 4, u"\u00c4 \U0001F600");
    Bytes extended = MenuTemplate(1);
    PutItem(&extended, MF_END, 5, u"Extended");
    Bytes unpaired = MenuTemplate();
    PutItem(&unpaired, MF_END, 6, std::u16string(1, char16_t(0xD800)) + u"x");
    Bytes unclosed = MenuTemplate();
    // Without MF_END the level is still open when the data runs out.
    PutItem(&unclosed, 0, 7, u"No end");
    Bytes deep = MenuTemplate();
    // Each popup is the last of its level and "Bottom" closes them all, so the template is well
    // formed and only its 40 levels are a reason to refuse it.
    for (int i = 0; i < 40; ++i) PutPopup(&deep, MF_END, u"P");
    PutItem(&deep, MF_END, 8, u"Bottom");
    const Case cases[] = {
        {"PopupsSeparatorsAndLevels", nested, "&Top[Grey\tCtrl+G=1|Inner[-|Deep=2]]|Last=3"},
        {"Utf16TextBecomesUtf8", unicode, "\xc3\x84 \xf0\x9f\x98\x80=4"},
        {"UnpairedSurrogateBecomesReplacement", unpaired, "\xef\xbf\xbdx=6"},
        {"ExtendedTemplateRefused", extended, nullptr},
        {"LevelWithoutEndRefused", unclosed, nullptr},
        {"NestingTooDeepRefused", deep, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = ParseMenuTemplate(c.menu.data(), c.menu.size());
        if (c.expected == nullptr) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Describe(menu), c.expected);
        DestroyMenu(menu);
    }
    HMENU menu = ParseMenuTemplate(nested.data(), nested.size());
    // Describe leaves out the grey state, so it is checked separately on the first item of "&Top".
    EXPECT_EQ(GetMenuState(GetSubMenu(menu, 0), 0, MF_BYPOSITION), UINT(MF_GRAYED));
    DestroyMenu(menu);
}

TEST(PlatformMenuTest, ChoosingAWindowsMenuItemPostsItsCommand) {
    MemoryReset();
    ASSERT_NE(RegisterTestClass("Menued"), 0);
    // The window takes this menu over, so the test does not call DestroyMenu on it.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(MENU_MAIN));
    HWND window =
        CreateWindowExA(0, "Menued", "", 0, 0, 0, 10, 10, nullptr, menu, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetMenu(window), menu);
    EXPECT_TRUE(MemoryChooseMenuItem(window, CMD_MODE1));
    EXPECT_FALSE(MemoryChooseMenuItem(window, 12345)) << "not on the menu";
    MSG message;
    // message has no value until a call succeeds, so the test stops here if nothing was posted.
    ASSERT_EQ(GetMessageA(&message, window, 0, 0), TRUE);
    EXPECT_EQ(message.message, UINT(WM_COMMAND));
    EXPECT_EQ(message.wParam, WPARAM(CMD_MODE1));  // the identifier; 0 above it: a menu
    EXPECT_EQ(message.lParam, 0);
    // The queue is empty again, which shows that the refused choice posted nothing. The in-memory
    // back end answers -1 here where waiting would never end.
    EXPECT_EQ(GetMessageA(&message, window, 0, 0), -1);
    DestroyWindow(window);  // destroys its menu too
    MemoryReset();
}

}  // namespace
