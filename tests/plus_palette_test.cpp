// Plus palette files: 16 words of 0x0GRB, pen 0 first, after a disk header or
// not, each level 17 times its four bits; shorter files are unreadable.
#include "picture/plus_palette.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/window_fixtures.h"

// Colours compare and print as red, green, blue.
bool operator==(const PlusColour& a, const PlusColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::ostream& operator<<(std::ostream& out, const PlusColour& colour) {
    return out << std::hex << int(colour.red) << " " << int(colour.green) << " "
               << int(colour.blue);
}

namespace {

// Green in bits 8 to 11, red in 4 to 7, blue in 0 to 3; bits 12 to 15 are
// not read.
TEST(PlusColourOf, GreenRedBlueLevels) {
    struct Case {
        uint16_t word;
        PlusColour colour;
    };
    const Case cases[] = {
        {0x0000, {0x00, 0x00, 0x00}}, {0x0FFF, {0xFF, 0xFF, 0xFF}}, {0x0F00, {0x00, 0xFF, 0x00}},
        {0x00F0, {0xFF, 0x00, 0x00}}, {0x000F, {0x00, 0x00, 0xFF}}, {0x0123, {0x22, 0x11, 0x33}},
        {0x0A5C, {0x55, 0xAA, 0xCC}}, {0xF000, {0x00, 0x00, 0x00}}, {0x7888, {0x88, 0x88, 0x88}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlusColourOf(c.word), c.colour) << std::hex << c.word;
}

// Sixteen different words, each pen's own.
constexpr uint16_t kWords[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                                 0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};

TEST(LoadPlusPalette, PensInOrderWithOrWithoutHeader) {
    Bytes words = PlusPaletteBytes(kWords);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"Bare", words},
        {"OnDisk", OnDisk(words, "PICTURE KIT")},
        {"FollowedByMore", Concat(words, Bytes(40, 0x77))},
    };
    for (const Case& c : cases) {
        PlusPalette palette{};
        ASSERT_TRUE(LoadPlusPalette(c.file.data(), int32_t(c.file.size()), &palette)) << c.name;
        for (int pen = 0; pen < 16; ++pen)
            EXPECT_EQ(palette.pens[pen], PlusColourOf(kWords[pen])) << c.name << " pen " << pen;
    }
}

// Fewer than 32 bytes of the file's own (after the header, as many as it
// gives) are no palette, and the palette stays as it was.
TEST(LoadPlusPalette, ShortFilesAreUnreadable) {
    Bytes words = PlusPaletteBytes(kWords);
    Bytes cut(words.begin(), words.end() - 1);
    const Bytes files[] = {
        {},
        cut,
        DiskHeaderFor("PICTURE KIT", 2, 0, 0, 0),
        Concat(DiskHeaderFor("PICTURE KIT", 2, 0, 31, 0), cut),
        // A sprite palette on a disk: its record's padding holds no pen.
        OnDisk(Bytes(words.begin() + 2, words.end()), "PICTURE KIT"),
    };
    for (const Bytes& file : files) {
        PlusPalette palette;
        palette.pens[0] = PlusColour{1, 2, 3};
        EXPECT_FALSE(LoadPlusPalette(file.data(), int32_t(file.size()), &palette)) << file.size();
        EXPECT_EQ(palette.pens[0], (PlusColour{1, 2, 3})) << file.size();
    }
}

// From a path: the palette read, a short file told from one that cannot be
// read.
TEST(ReadPlusPaletteFile, ReadShortOrMissing) {
    TempDir dir;
    Bytes words = PlusPaletteBytes(kWords);
    PlusPalette palette{};
    FileFacts facts{-2, -2};
    std::string path = dir.Write("PIC.KIT", Concat(OnDisk(words, "PIC     KIT"), Bytes(5000, 1)));
    ASSERT_EQ(ReadPlusPaletteFile(path.c_str(), &palette, &facts), 1);
    EXPECT_EQ(facts.error, 0);
    EXPECT_EQ(palette.pens[15], PlusColourOf(kWords[15]));

    std::string shortPath = dir.Write("SHORT.KIT", Bytes(words.begin(), words.begin() + 30));
    EXPECT_EQ(ReadPlusPaletteFile(shortPath.c_str(), &palette, &facts), 0);
    EXPECT_EQ(facts.error, 0);

    EXPECT_EQ(ReadPlusPaletteFile(dir.File("MISSING.KIT").c_str(), &palette, &facts), 0);
    EXPECT_EQ(facts.error, ENOENT);
}

}  // namespace
