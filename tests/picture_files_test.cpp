// The files of a picture as the command and the Explorer provider both take
// them: a loose file's companions beside it and a disk image's file's on the
// image mean the same, each fact (none, unreadable, read, empty) alike; and an
// empty palette file draws as the viewer draws a loose screen beside one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "file_picture/drawn_picture.h"
#include "file_picture/picture_files.h"
#include "picture/palette_file.h"
#include "tests/support/disk_writer.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

// What a companion file is made as, for a loose file and on a disk image. Its
// bytes are whole 128-byte records, as a disk keeps a file.
enum Companion { kNone, kEmpty, kRead };

struct CompanionCase {
    const char* what;
    Companion palette;
    Companion plus;
};

const CompanionCase kCases[] = {
    {"none", kNone, kNone},
    {"empty", kEmpty, kEmpty},
    {"read", kRead, kRead},
    {"a palette file alone", kRead, kNone},
};

Bytes PaletteBytes() {
    Bytes record(256, 0x14);
    record[0] = 0;  // mode 0
    return record;
}

Bytes PlusBytes() {
    uint16_t words[16] = {};
    for (int i = 0; i < 16; ++i) words[i] = uint16_t(0x111 * (i % 16));
    Bytes bytes = PlusPaletteBytes(words);
    bytes.resize(128);
    return bytes;
}

Bytes BytesOf(Companion companion, const Bytes& read) {
    return companion == kRead ? read : Bytes{};
}

// The facts each kind of companion must give, whichever way it was found.
void ExpectFacts(const CompanionFile& file, Companion made, const Bytes& read) {
    EXPECT_EQ(file.present, made != kNone);
    EXPECT_EQ(IsRead(file), made != kNone);
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.bytes, BytesOf(made, read));
    EXPECT_EQ(file.size, int64_t(file.bytes.size()));
    EXPECT_EQ(file.shown.empty(), made == kNone);
}

// The Plus palette's colours and why not, for each kind of companion.
void ExpectPlus(const PictureFiles& files, Companion made) {
    PlusPalette palette;
    std::string error;
    EXPECT_EQ(PlusPaletteOf(files, &palette, &error), made == kRead);
    if (made == kEmpty)
        EXPECT_EQ(error, "too short for the 16 colours of a Plus palette (0 bytes)");
    else
        EXPECT_EQ(error, "");
}

TEST(PictureFilesTest, LooseAndDiskCompanionsGiveTheSameFacts) {
    const Bytes screen = SampleScreenImage();
    for (const CompanionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("PIC.SCR", screen);
        std::vector<TestFile> onDisk = {{0, "PIC.SCR", screen}};
        if (c.palette != kNone) {
            dir.Write("PIC.pal", BytesOf(c.palette, PaletteBytes()));
            onDisk.push_back({0, "PIC.PAL", BytesOf(c.palette, PaletteBytes())});
        }
        if (c.plus != kNone) {
            dir.Write("PIC.kit", BytesOf(c.plus, PlusBytes()));
            onDisk.push_back({0, "PIC.KIT", BytesOf(c.plus, PlusBytes())});
        }
        PictureFiles loose;
        std::string error;
        ASSERT_TRUE(LoosePictureFiles(path, "PIC.SCR", &loose, &error)) << error;
        Bytes image = DiskImageOf(onDisk);
        DiskImage catalogue;
        ASSERT_TRUE(ReadDiskImage(image, &catalogue, &error)) << error;
        PictureFiles disk;
        ASSERT_TRUE(DiskPictureFiles(image, catalogue, 0, "game.dsk/", &disk, &error)) << error;
        for (const PictureFiles* files : {&loose, &disk}) {
            EXPECT_EQ(files->kind, kScreenPicture);
            EXPECT_EQ(files->bytes, screen);
            EXPECT_EQ(files->size, int64_t(screen.size()));
            ExpectFacts(files->palette, c.palette, PaletteBytes());
            ExpectFacts(files->plusPalette, c.plus, PlusBytes());
            ExpectPlus(*files, c.plus);
        }
        if (c.palette != kNone) {
            EXPECT_EQ(loose.palette.shown, "PIC.pal");
            EXPECT_EQ(disk.palette.shown, "game.dsk/PIC.PAL");
        }
    }
}

// A companion that is there but cannot be read keeps why, in the command's
// words; one that is not there is none.
TEST(PictureFilesTest, ACompanionThatCannotBeReadSaysWhy) {
    TempDir dir;
    fs::create_directory(dir.File("PIC.pal"));
    fs::create_symlink("nowhere.kit", dir.File("PIC.kit"));
    std::string error;
    PictureFiles files;
    ASSERT_TRUE(
        LoosePictureFiles(dir.Write("PIC.SCR", SampleScreenImage()), "PIC.SCR", &files, &error));
    EXPECT_TRUE(files.palette.present);
    EXPECT_EQ(files.palette.error, "not a regular file");
    EXPECT_TRUE(files.plusPalette.present);
    EXPECT_EQ(files.plusPalette.error, "a symbolic link to no file");
    EXPECT_EQ(files.plusPalette.shown, "PIC.kit");
}

// An empty picture file has no companions looked for; one that cannot be
// read fails with why.
TEST(PictureFilesTest, AnEmptyOrMissingPictureFile) {
    TempDir dir;
    dir.Write("EMPTY.pal", PaletteBytes());
    PictureFiles files;
    std::string error;
    ASSERT_TRUE(LoosePictureFiles(dir.Write("EMPTY.SCR", {}), "EMPTY.SCR", &files, &error));
    EXPECT_FALSE(files.palette.present);
    EXPECT_FALSE(LoosePictureFiles(dir.File("GONE.SCR"), "GONE.SCR", &files, &error));
    EXPECT_EQ(error, "No such file or directory");
}

// An empty palette file is there and holds no record, as the viewer takes one
// beside a loose file: the built-in palette, and the mode left to View > Mode,
// for a screen and for a window alike.
TEST(PictureFilesTest, AnEmptyPaletteFileFixesNoMode) {
    for (PictureKind kind : {kScreenPicture, kWindowPicture}) {
        SCOPED_TRACE(kind == kScreenPicture ? "screen" : "window");
        Bytes bytes = kind == kScreenPicture ? SampleScreenImage() : SampleWindowBody(64, 8);
        PictureFiles files = BytePictureFiles("PIC", kind, bytes);
        files.palette = CompanionFile{"PIC.pal", true, {}, 0, ""};
        DrawnPicture picture{};
        ASSERT_EQ(DrawPictureFrom(&picture, files, 2), kDrawn);
        EXPECT_TRUE(IsBuiltInPalette(picture.palette));
        EXPECT_EQ(picture.mode, 2);
        ReleaseDrawnPicture(&picture);
    }
}

// Bytes with no folder are a window when its trailer fits them, else a
// screen, and keep no more than their kind's bytes can matter.
TEST(PictureFilesTest, BytesAreAWindowWhenItsTrailerFits) {
    Bytes window = SampleWindowBody(64, 8);
    EXPECT_EQ(PictureKindOfBytes(window), kWindowPicture);
    EXPECT_EQ(PictureKindOfBytes(SampleScreenImage()), kScreenPicture);
    Bytes huge(size_t(PictureReadLimit(kScreenPicture)) + 100, 0x11);
    PictureFiles files = BytePictureFiles("", kScreenPicture, huge);
    EXPECT_EQ(files.bytes.size(), size_t(PictureReadLimit(kScreenPicture)));
    EXPECT_EQ(files.size, int64_t(huge.size()));
}

}  // namespace
