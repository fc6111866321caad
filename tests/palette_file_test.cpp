// Palette files: the palette file's name beside a screen file, the choice of
// the record in use, the mode it asks for and the built-in palette.
#include "picture/palette_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace {

TEST(MakePalettePath, ReplacesTheFileNamesExtension) {
    struct Case {
        const char* path;
        unsigned extensionLength;
        const char* palettePath;
    };
    const Case cases[] = {
        {"C:\\PICS\\PIC.SCR", 3, "C:\\PICS\\PIC.pal"},
        {"PIC", 0, "PIC.pal"},
        {"A.B.C", 1, "A.B.pal"},
        {"x.longext", 7, "x.pal"},
        {"PIC.", 0, "PIC..pal"},      // an empty extension counts as none
        {".scr", 0, ".scr.pal"},      // the first character is never the dot
        {"a.b\\c", 0, "a.b\\c.pal"},  // a folder's dot is not the file's
        {"a.b/c", 0, "a.b/c.pal"},    // the same with a forward slash
        {"d.x/pic.scr", 3, "d.x/pic.pal"},
        {"d.x\\pic.s", 1, "d.x\\pic.pal"},
        {"pics/", 0, "pics/.pal"},
        {"a", 0, "a.pal"},
        {"", 0, ".pal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionLength(c.path), c.extensionLength) << c.path;
        char* palettePath = MakePalettePath(c.path, "pal");
        ASSERT_NE(palettePath, nullptr) << c.path;
        EXPECT_STREQ(palettePath, c.palettePath) << c.path;
        std::free(palettePath);
    }
}

TEST(PaletteMode, ModeByteOrZero) {
    struct Case {
        const char* name;
        uint8_t modeByte;
        int expected;
    };
    const Case cases[] = {
        {"Mode0", 0, 0},         {"Mode1", 1, 1}, {"Mode2", 2, 2},
        {"Three", 3, 0},         {"Seven", 7, 0}, {"HighBitTakenUnsigned", 0x80, 0},
        {"AllBitsSet", 0xFF, 0},
    };
    for (const Case& c : cases) {
        uint8_t record[1] = {c.modeByte};
        EXPECT_EQ(PaletteMode(PaletteRecord{record, 1}), c.expected) << c.name;
    }
    EXPECT_EQ(PaletteMode(BuiltInPaletteRecord()), 1);
}

// A palette file, as bytes numbered from 0 so that the record's offset shows.
Bytes Numbered(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i);
    return bytes;
}

TEST(LoadPalette, ChoosesTheRecordInUse) {
    struct Case {
        const char* name;
        bool writeFile;
        Bytes contents;
        int32_t expectedOffset;  // -1: the built-in palette
    };
    Bytes wrongChecksum = Concat(DiskHeader(), Numbered(272));
    wrongChecksum[67] ^= 1;
    const Case cases[] = {
        {"NoPaletteFile", false, {}, -1},
        {"EmptyFile", true, {}, -1},
        {"RecordWithoutHeader", true, Numbered(400), 0},
        {"RecordAfterHeader", true, Concat(DiskHeader(), Numbered(272)), 128},
        {"WrongChecksumMeansNoHeader", true, wrongChecksum, 0},
        {"ShortRecord", true, Numbered(10), 0},
        {"ShortRecordAfterHeader", true, Concat(DiskHeader(), Numbered(1)), 128},
        {"HeaderOnlyHoldsNoRecord", true, DiskHeader(), -1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.writeFile) dir.Write("PIC.pal", c.contents);
        FileBytes file{nullptr, -1};
        PaletteRecord record = LoadPalette(dir.File("PIC.SCR").c_str(), &file);
        // Only the header and the record bytes read are taken from the file.
        int32_t read = std::min<int32_t>(int32_t(c.contents.size()), kPaletteFileReadLimit);
        if (c.expectedOffset < 0) {
            EXPECT_TRUE(IsBuiltInPalette(record)) << c.name;
            EXPECT_EQ(record.size, 207) << c.name;
            EXPECT_EQ(PaletteMode(record), 1) << c.name;
        } else {
            ASSERT_EQ(file.size, read) << c.name;
            EXPECT_EQ(record.bytes, file.data + c.expectedOffset) << c.name;
            EXPECT_EQ(record.size, file.size - c.expectedOffset) << c.name;
        }
        // The caller owns and frees whatever was read, record in use or not.
        EXPECT_EQ(file.size, read) << c.name;
        std::free(file.data);
    }
}

TEST(LoadPalette, FolderNamedLikeThePaletteFileIsNone) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("PIC.pal"));
    FileBytes file{nullptr, -1};
    EXPECT_TRUE(IsBuiltInPalette(LoadPalette(dir.File("PIC.SCR").c_str(), &file)));
    EXPECT_EQ(file.data, nullptr);
    EXPECT_EQ(file.size, 0);
}

TEST(LoadPalette, PaletteBesideAFileInADottedFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("pics.old"));
    std::string folder = dir.File("pics.old");
    dir.Write("pics.old/PIC.pal", Numbered(200));
    dir.Write("pics.pal", Numbered(300));  // what the folder's dot would name
    FileBytes file{nullptr, -1};
    PaletteRecord record = LoadPalette((folder + "/PIC").c_str(), &file);
    EXPECT_EQ(file.size, 200);
    EXPECT_EQ(record.bytes, file.data);
    std::free(file.data);
}

// Only the header and the first 196 record bytes can change the colours or the
// mode, so only they are read: what follows them, however long, changes
// nothing and costs nothing.
TEST(LoadPalette, ReadsOnlyTheBytesThatMatter) {
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "after a header" : "without header");
        Bytes record = Numbered(kPaletteRecordBytesRead);
        Bytes start = header ? Concat(DiskHeader("PIC     PAL"), record) : record;
        TempDir dir;
        dir.Write("PIC.pal", Concat(start, Bytes(5000, 0x5A)));
        FileBytes file{nullptr, -1};
        FileFacts facts{-2, -2};
        PaletteRecord inUse = LoadPalette(dir.File("PIC.SCR").c_str(), &file, &facts);
        EXPECT_EQ(facts.error, 0);
        EXPECT_EQ(facts.size, int64_t(start.size() + 5000));
        EXPECT_EQ(file.size, kPaletteFileReadLimit);
        ASSERT_GE(inUse.size, kPaletteRecordBytesRead);
        EXPECT_EQ(Bytes(inUse.bytes, inUse.bytes + kPaletteRecordBytesRead), record);
        std::free(file.data);
    }
}

// A palette file that exists but cannot be read means the built-in palette,
// and says why; a missing one says ENOENT.
TEST(LoadPalette, TellsWhyThePaletteFileWasNotRead) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("FOLDER.pal"));
    std::filesystem::create_symlink(dir.File("LOOP.pal"), dir.File("LOOP.pal"));
    struct Case {
        const char* screen;
        int error;
    };
    const Case cases[] = {
        {"MISSING.SCR", ENOENT}, {"FOLDER.SCR", kNotRegularFile}, {"LOOP.SCR", ELOOP}};
    for (const Case& c : cases) {
        FileBytes file{nullptr, -1};
        FileFacts facts{0, -2};
        EXPECT_TRUE(IsBuiltInPalette(LoadPalette(dir.File(c.screen).c_str(), &file, &facts)))
            << c.screen;
        EXPECT_EQ(facts.error, c.error) << c.screen;
        EXPECT_EQ(file.data, nullptr) << c.screen;
    }
}

}  // namespace
