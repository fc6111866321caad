// The resources of the cross-built Windows viewer, read from the .exe: the
// manifest's settings, the icon, the version information and the menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/menu.h"
#include "tests/support/pe_resources.h"
#include "tests/support/test_files.h"
#include "win32/resources.h"

extern const unsigned char kModuleResources[];
extern const std::size_t kModuleResources_SIZE;

namespace {

// The manifest that Windows reads when the process starts; the version
// information; languages as Windows numbers them.
constexpr int32_t kManifestId = 1;
constexpr int32_t kVersionId = 1;
constexpr uint16_t kNeutral = 0;
constexpr uint16_t kEnglishUk = 2057;

class WindowsResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        program_ = ReadFileBytes(QPV_WINDOWS_VIEWER);
        ASSERT_FALSE(program_.empty()) << "cannot read " << QPV_WINDOWS_VIEWER;
        ASSERT_TRUE(ReadPeResources(program_.data(), program_.size(), &resources_));
    }

    // The one resource of `type` and `id`; fails the test when there is none
    // or more than one.
    const PeResource& Find(int32_t type, int32_t id) {
        const PeResource* found = FindPeResource(resources_, type, id);
        if (found == nullptr) {
            ADD_FAILURE() << "not exactly one resource " << ResourceTypeName(type) << " " << id;
            static const PeResource kNone{0, 0, 0, nullptr, 0};
            return kNone;
        }
        return *found;
    }

    std::string Text(const PeResource& resource) {
        return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
    }

    // The manifest's text without its comments, which may name elements.
    std::string Manifest() {
        const PeResource& manifest = Find(kManifestType, kManifestId);
        EXPECT_EQ(manifest.language, kNeutral);
        return std::regex_replace(Text(manifest), std::regex(R"(<!--[\s\S]*?-->)"), "");
    }

    Bytes program_;
    std::vector<PeResource> resources_;
};

// --- the manifest -----------------------------------------------------------

// An element of the manifest: the attributes of its start tag and its text.
struct Element {
    std::string attributes;
    std::string text;
};

// Every element named `name` (without a prefix) in `xml`, in order. Elements
// of one name do not nest in a manifest.
std::vector<Element> FindElements(const std::string& xml, const std::string& name) {
    std::regex pattern("<" + name + R"((\s[^>]*?)?(/>|>([\s\S]*?)</)" + name + ">)");
    std::vector<Element> elements;
    for (std::sregex_iterator it(xml.begin(), xml.end(), pattern), end; it != end; ++it) {
        elements.push_back(Element{(*it)[1].str(), (*it)[3].str()});
    }
    return elements;
}

// The one element named `name` in `xml`; fails the test unless there is
// exactly one.
Element FindElement(const std::string& xml, const std::string& name) {
    std::vector<Element> elements = FindElements(xml, name);
    if (elements.size() != 1) {
        ADD_FAILURE() << elements.size() << " elements " << name << ", not one";
        return Element{};
    }
    return elements[0];
}

// The value of attribute `name` in a start tag's attributes; empty when it
// has none.
std::string Attribute(const std::string& attributes, const std::string& name) {
    std::smatch match;
    std::regex pattern(R"((^|\s))" + name + R"re(="([^"]*)")re");
    return std::regex_search(attributes, match, pattern) ? match[2].str() : "";
}

std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Each setting is read only in its own namespace: one written in another is
// ignored by Windows without a word.
TEST_F(WindowsResourcesTest, ManifestAsksForTheUtf8CodePage) {
    Element codePage = FindElement(Manifest(), "activeCodePage");
    EXPECT_EQ(Trim(codePage.text), "UTF-8");
    EXPECT_EQ(Attribute(codePage.attributes, "xmlns"),
              "http://schemas.microsoft.com/SMI/2019/WindowsSettings");
}

TEST_F(WindowsResourcesTest, ManifestDeclaresPerMonitorDpiAwarenessWithFallbacks) {
    std::string xml = Manifest();
    // Windows 10 1607 on: per-monitor v2, else per-monitor.
    Element awareness = FindElement(xml, "dpiAwareness");
    std::string list = awareness.text;
    list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
    EXPECT_EQ(list, "PerMonitorV2,PerMonitor");
    EXPECT_EQ(Attribute(awareness.attributes, "xmlns"),
              "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    // Older systems: per-monitor on 8.1, system-aware before.
    Element aware = FindElement(xml, "dpiAware");
    std::string value = Trim(aware.text);
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(value, "true/pm");
    EXPECT_EQ(Attribute(aware.attributes, "xmlns"),
              "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
}

// The settings are read only inside the application element of the asm.v3
// namespace (the compatibility section has an application element of its
// own).
TEST_F(WindowsResourcesTest, ManifestSettingsLieInTheApplicationsWindowsSettings) {
    std::string xml = Manifest();
    std::string settings;
    for (const Element& application : FindElements(xml, "application")) {
        if (Attribute(application.attributes, "xmlns") == "urn:schemas-microsoft-com:asm.v3") {
            settings = FindElement(application.text, "windowsSettings").text;
        }
    }
    for (const char* name : {"activeCodePage", "dpiAwareness", "dpiAware"}) {
        EXPECT_EQ(FindElements(settings, name).size(), 1u) << name;
    }
}

TEST_F(WindowsResourcesTest, ManifestDependsOnCommonControls6) {
    std::string xml = Manifest();
    Element dependency = FindElement(FindElement(xml, "dependency").text, "dependentAssembly");
    Element identity = FindElement(dependency.text, "assemblyIdentity");
    EXPECT_EQ(Attribute(identity.attributes, "type"), "win32");
    EXPECT_EQ(Attribute(identity.attributes, "name"), "Microsoft.Windows.Common-Controls");
    EXPECT_EQ(Attribute(identity.attributes, "version"), "6.0.0.0");
    EXPECT_EQ(Attribute(identity.attributes, "publicKeyToken"), "6595b64144ccf1df");
}

// --- the icon ---------------------------------------------------------------

// One image of an icon: its size in pixels (a stored 0 means 256), colour
// depth and bytes.
struct IconImage {
    int width;
    int height;
    int bitCount;
    Bytes bytes;
    bool operator==(const IconImage&) const = default;
};

int IconSide(uint8_t stored) { return stored == 0 ? 256 : stored; }

// The images of an .ico file: a 6-byte header (0, type 1, count), then
// 16-byte entries (width, height, colours, 0, planes, bit count, size,
// offset).
std::vector<IconImage> IcoImages(const Bytes& ico) {
    std::vector<IconImage> images;
    if (ico.size() < 6 || U16le(&ico[0]) != 0 || U16le(&ico[2]) != 1) return images;
    size_t count = U16le(&ico[4]);
    if (ico.size() < 6 + 16 * count) return images;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &ico[6 + 16 * i];
        uint32_t size = U32le(entry + 8);
        uint32_t offset = U32le(entry + 12);
        if (offset > ico.size() || ico.size() - offset < size) return {};
        images.push_back(IconImage{IconSide(entry[0]), IconSide(entry[1]), U16le(entry + 6),
                                   Bytes(ico.begin() + offset, ico.begin() + offset + size)});
    }
    return images;
}

// The images of an icon group: the same header, then 14-byte entries whose
// last field is the number of the RT_ICON resource that holds the image.
std::vector<IconImage> GroupImages(const PeResource& group,
                                   const std::vector<PeResource>& resources) {
    std::vector<IconImage> images;
    if (group.size < 6 || U16le(group.data) != 0 || U16le(group.data + 2) != 1) return images;
    size_t count = U16le(group.data + 4);
    if (group.size < 6 + 14 * count) return images;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = group.data + 6 + 14 * i;
        const PeResource* icon = FindPeResource(resources, kIconType, U16le(entry + 12));
        if (icon == nullptr || icon->size != U32le(entry + 8)) return {};
        images.push_back(IconImage{IconSide(entry[0]), IconSide(entry[1]), U16le(entry + 6),
                                   Bytes(icon->data, icon->data + icon->size)});
    }
    return images;
}

// The program's icon is the committed .ico, every size of it, 16 to 256
// pixels.
TEST_F(WindowsResourcesTest, IconGroupHoldsTheIcoFileFrom16To256Pixels) {
    EXPECT_EQ(std::count_if(resources_.begin(), resources_.end(),
                            [](const PeResource& r) { return r.type == kGroupIconType; }),
              1);
    std::vector<IconImage> group = GroupImages(Find(kGroupIconType, ICON_PROGRAM), resources_);
    std::vector<IconImage> ico = IcoImages(ReadFileBytes(QPV_ICON_FILE));
    ASSERT_FALSE(ico.empty()) << "cannot read " << QPV_ICON_FILE;
    EXPECT_TRUE(group == ico) << "the icon group is not the .ico file";
    std::set<int> sides;
    for (const IconImage& image : group) {
        EXPECT_EQ(image.width, image.height);
        sides.insert(image.width);
    }
    EXPECT_EQ(sides, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

// --- the version information --------------------------------------------------

// A block of the version resource: its length, the length of its value,
// whether that value is text, its key, then the value and the child blocks,
// each starting on a 4-byte boundary.
struct VersionBlock {
    std::string key;
    bool isText;
    const uint8_t* value;
    size_t valueSize;
    std::vector<VersionBlock> children;
};

size_t Align4(size_t offset) { return (offset + 3) / 4 * 4; }

// UTF-16 text up to its NUL from `at`, as ASCII ('?' for anything else);
// sets `after` past the NUL. False when it runs past `end`.
bool ReadKey(const uint8_t* base, size_t at, size_t end, std::string* text, size_t* after) {
    for (; at + 2 <= end; at += 2) {
        uint16_t unit = U16le(base + at);
        if (unit == 0) {
            *after = at + 2;
            return true;
        }
        text->push_back(unit < 0x80 ? char(unit) : '?');
    }
    return false;
}

// The block at `at` in `data`; offsets count from the resource's start,
// where the alignment is measured.
bool ReadVersionBlock(const uint8_t* data, size_t at, size_t end, VersionBlock* block,
                      int depth = 0) {
    if (depth > 4 || at + 6 > end) return false;
    size_t length = U16le(data + at);
    size_t valueLength = U16le(data + at + 2);
    uint16_t type = U16le(data + at + 4);
    if (length < 6 || length > end - at) return false;
    end = at + length;
    size_t offset;
    if (!ReadKey(data, at + 6, end, &block->key, &offset)) return false;
    offset = Align4(offset);
    block->isText = type == 1;
    // A text value's length counts UTF-16 units.
    block->valueSize = type == 1 ? 2 * valueLength : valueLength;
    if (offset > end || block->valueSize > end - offset) return false;
    block->value = data + offset;
    offset = Align4(offset + block->valueSize);
    while (offset < end) {
        VersionBlock child{};
        if (!ReadVersionBlock(data, offset, end, &child, depth + 1)) return false;
        offset = Align4(offset + U16le(data + offset));
        block->children.push_back(child);
    }
    return true;
}

const VersionBlock* Child(const VersionBlock& block, const std::string& key) {
    for (const VersionBlock& child : block.children) {
        if (child.key == key) return &child;
    }
    return nullptr;
}

std::string TextValue(const VersionBlock& block) {
    std::string text;
    size_t after;
    if (!ReadKey(block.value, 0, block.valueSize, &text, &after)) return "";
    return text;
}

// The project's version as four numbers, absent parts 0: "1.0" is 1, 0, 0, 0.
std::vector<uint32_t> VersionNumbers(const std::string& version) {
    std::vector<uint32_t> numbers;
    size_t start = 0;
    while (numbers.size() < 4 && start <= version.size()) {
        size_t dot = version.find('.', start);
        numbers.push_back(uint32_t(std::stoul(version.substr(start, dot - start))));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    numbers.resize(4, 0);
    return numbers;
}

// The fixed part carries the project's version in numbers, the English (United
// Kingdom) strings name the product and carry it as text.
TEST_F(WindowsResourcesTest, VersionInformationCarriesTheProjectsVersion) {
    const PeResource& resource = Find(kVersionType, kVersionId);
    EXPECT_EQ(resource.language, kEnglishUk);
    VersionBlock root{};
    ASSERT_TRUE(ReadVersionBlock(resource.data, 0, resource.size, &root));
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    // The fixed part: signature, structure version, the file and product
    // versions (each a high and a low double word of two 16-bit numbers), the
    // flags' mask and flags, the system and the file type.
    ASSERT_EQ(root.valueSize, 52u);
    EXPECT_EQ(U32le(root.value), 0xFEEF04BDu);
    std::vector<uint32_t> numbers = VersionNumbers(QPV_PROJECT_VERSION);
    uint32_t high = numbers[0] << 16 | numbers[1];
    uint32_t low = numbers[2] << 16 | numbers[3];
    EXPECT_EQ(U32le(root.value + 8), high);
    EXPECT_EQ(U32le(root.value + 12), low);
    EXPECT_EQ(U32le(root.value + 16), high);
    EXPECT_EQ(U32le(root.value + 20), low);
    EXPECT_EQ(U32le(root.value + 32), 0x40004u);  // for 32- and 64-bit Windows NT
    EXPECT_EQ(U32le(root.value + 36), 1u);        // an application

    const VersionBlock* fileInfo = Child(root, "StringFileInfo");
    ASSERT_NE(fileInfo, nullptr);
    const VersionBlock* table = Child(*fileInfo, "080904B0");  // English (UK), UTF-16
    ASSERT_NE(table, nullptr);
    const struct {
        const char* key;
        std::string value;
    } kStrings[] = {
        {"ProductName", "Quorvel Picture Viewer"},
        {"FileDescription", "Quorvel Picture Viewer"},
        {"ProductVersion", QPV_PROJECT_VERSION},
        {"FileVersion", QPV_PROJECT_VERSION},
        {"LegalCopyright", "Copyright (c) 2026 the Quorvel Picture Viewer authors"},
        {"OriginalFilename", "quorvel-viewer.exe"},
    };
    for (const auto& expected : kStrings) {
        const VersionBlock* string = Child(*table, expected.key);
        ASSERT_NE(string, nullptr) << expected.key;
        EXPECT_TRUE(string->isText) << expected.key;
        EXPECT_EQ(TextValue(*string), expected.value) << expected.key;
    }

    const VersionBlock* varInfo = Child(root, "VarFileInfo");
    ASSERT_NE(varInfo, nullptr);
    const VersionBlock* translation = Child(*varInfo, "Translation");
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(translation->valueSize, 4u);
    EXPECT_EQ(U16le(translation->value), kEnglishUk);
    EXPECT_EQ(U16le(translation->value + 2), 1200);  // UTF-16
}

// --- the menu and the whole set -------------------------------------------------

// The menu is the one the Linux build reads from the same script, in
// English (United Kingdom).
TEST_F(WindowsResourcesTest, MenuIsTheResourceScriptsMenuInEnglishUk) {
    const PeResource& menu = Find(kMenuType, MENU_MAIN);
    EXPECT_EQ(menu.language, kEnglishUk);
    const uint8_t* expected;
    size_t expectedSize;
    ASSERT_TRUE(FindResourceData(kModuleResources, kModuleResources_SIZE, kMenuType, MENU_MAIN,
                                 &expected, &expectedSize));
    EXPECT_EQ(Bytes(menu.data, menu.data + menu.size), Bytes(expected, expected + expectedSize));
}

// Nothing else: no second manifest or menu, no language doubled.
TEST_F(WindowsResourcesTest, CarriesOnlyTheMenuManifestIconAndVersion) {
    std::set<int32_t> types;
    for (const PeResource& resource : resources_) types.insert(resource.type);
    EXPECT_EQ(types, (std::set<int32_t>{kIconType, kMenuType, kGroupIconType, kVersionType,
                                        kManifestType}));
    for (int32_t type : {kMenuType, kGroupIconType, kVersionType, kManifestType}) {
        EXPECT_EQ(std::count_if(resources_.begin(), resources_.end(),
                                [type](const PeResource& r) { return r.type == type; }),
                  1)
            << ResourceTypeName(type);
    }
}

// --- the reader -----------------------------------------------------------------

// The reader on the program cut short at every length, and with each byte
// of its headers and resource directory set to 0x00 and to 0xFF: it reads
// or refuses, and everything it returns lies inside the bytes it was given.
TEST_F(WindowsResourcesTest, ReaderStaysInsideDamagedPrograms) {
    auto check = [](const Bytes& file, size_t size) {
        std::vector<PeResource> found;
        if (!ReadPeResources(file.data(), size, &found)) return;
        for (const PeResource& resource : found) {
            ASSERT_GE(resource.data, file.data());
            ASSERT_LE(resource.data + resource.size, file.data() + size);
        }
    };
    for (size_t size = 0; size <= program_.size(); ++size) check(program_, size);

    // The headers lie in the first 1,024 bytes; the resource directory's
    // tables and entries, in the 2,048 before the first resource's bytes.
    size_t dataStart = program_.size();
    for (const PeResource& resource : resources_) {
        dataStart = std::min(dataStart, size_t(resource.data - program_.data()));
    }
    Bytes damaged = program_;
    for (size_t i = 0; i < dataStart; ++i) {
        if (i >= 1024 && i + 2048 < dataStart) continue;
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            damaged[i] = value;
            check(damaged, damaged.size());
        }
        damaged[i] = program_[i];
    }
}

}  // namespace
