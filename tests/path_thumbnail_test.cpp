// The thumbnail of a file given by its path (MakePathThumbnail), as KDE's
// file manager asks for it: for every file, with what lies beside it, the
// render command's --thumbnail of the same path, run as a program: the same
// pixels, or no thumbnail for the same reason, in the command's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "file_picture/thumbnail_picture.h"
#include "tests/support/disk_writer.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/png_checks.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSide = 64;

const uint16_t kPlusWords[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                                 0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
const uint16_t kSpriteWords[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789, 0x0ABC,
                                   0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
const uint8_t kInks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                           0x40, 0x44, 0x5C, 0x56, 0x58, 0x46, 0x5E, 0x5F};

// What stands at the path drawn, when it is not a file written from bytes.
enum class Special { kNone, kMissing, kFolder, kFifo };

struct Case {
    const char* what;
    std::string name;  // the file drawn, in a folder of its own
    Bytes bytes;
    std::vector<TestFile> beside;  // the files beside it (user ignored)
    bool drawn;                    // whether the command draws it
    int mode = kThumbnailMode;     // as --mode gives it
    Special special = Special::kNone;
};

// Puts the case's file, and with `withBeside` the files beside it, in `folder`
// and returns the path of the file drawn.
std::string Lay(const Case& c, const fs::path& folder, bool withBeside) {
    fs::create_directories(folder);
    std::string path = (folder / c.name).string();
    switch (c.special) {
        case Special::kNone:
            EXPECT_TRUE(WriteFileBytes(path, c.bytes)) << path;
            break;
        case Special::kMissing:
            break;
        case Special::kFolder:
            fs::create_directory(path);
            break;
        case Special::kFifo:
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
            break;
    }
    if (!withBeside) return path;
    for (const TestFile& file : c.beside)
        EXPECT_TRUE(WriteFileBytes((folder / file.name).string(), file.bytes)) << file.name;
    return path;
}

// The command's --thumbnail of `path` with the case's mode: its status and
// messages, and its picture in `png` when it made one.
ToolRun CommandThumbnail(const Case& c, const std::string& path, const std::string& output,
                         RgbPng* png) {
    std::vector<std::string> arguments;
    if (c.mode != kThumbnailMode) arguments = {"--mode", std::to_string(c.mode)};
    arguments.insert(arguments.end(), {"--thumbnail", std::to_string(kSide), path, output});
    ToolRun run = RunTool(arguments);
    if (run.status == 0) *png = ReadRgb(output);
    return run;
}

TEST(PathThumbnailTest, IsTheCommandsThumbnailWithTheFilesBesideIt) {
    Bytes screen = SampleScreenImage();
    Bytes palette = FixturePalette(0);
    Bytes pair = PairMemory(0, nullptr, kInks);
    Bytes sprites = SpriteBankBody(16);
    Bytes program(20000, 0);
    program[0] = 'M';
    program[1] = 'Z';
    Bytes cutImage = DiskImageOf({{0, "SHOT.SCR", screen}});
    cutImage.resize(300);
    const Case cases[] = {
        {"a screen alone", "alone.scr", screen, {}, true},
        {"a screen in mode 2", "alone.scr", screen, {}, true, 2},
        {"a screen whose palette file is named in capitals",
         "TITRE.SCR",
         screen,
         {{0, "TITRE.PAL", Concat(DiskHeader("TITRE   PAL"), palette)}},
         true},
        {"a screen whose palette file fixes the mode",
         "titre.scr",
         screen,
         {{0, "Titre.Pal", palette}},
         true,
         2},
        {"a screen with its Plus palette",
         "shot.scr",
         screen,
         {{0, "SHOT.KIT", PlusPaletteBytes(kPlusWords)}},
         true},
        {"a window with its palette file",
         "title.win",
         SampleWindowBody(160, 50),
         {{0, "TITLE.PAL", palette}},
         true},
        {"a window in mode 0", "title.win", SampleWindowBody(160, 50), {}, true, 0},
        {"an overscan pair",
         "PAIR.GO1",
         PairFirstHalf(pair),
         {{0, "pair.go2", PairSecondHalf(pair)}},
         true},
        {"a sprite bank with its sprite palette",
         "sprites.spr",
         sprites,
         {{0, "Sprites.Kit", SpritePaletteBytes(kSpriteWords)}},
         true},
        {"a disk image's screen with its palette file",
         "game.dsk",
         DiskImageOf({{0, "README.TXT", Bytes(300, 'a')},
                      {0, "SHOT.SCR", screen},
                      {0, "SHOT.PAL", Concat(DiskHeader("SHOT    PAL"), palette)}}),
         {},
         true},
        {"a disk image named .img, known by its signature",
         "disk.img",
         DiskImageOf({{0, "PAIR.GO1", PairFirstHalf(pair)}, {0, "PAIR.GO2", PairSecondHalf(pair)}},
                     TestFormat::kSystem, false),
         {},
         true},
        {"a Windows program named as a screen", "saver.scr", program, {}, false},
        {"a screen file named as a disk image", "screen.dsk", screen, {}, false},
        {"a window whose trailer does not fit", "unfit.win", screen, {}, false},
        {"an overscan pair's first half without its second",
         "PAIR.GO1",
         PairFirstHalf(pair),
         {},
         false},
        {"an overscan pair's second half",
         "PAIR.GO2",
         PairSecondHalf(pair),
         {{0, "PAIR.GO1", PairFirstHalf(pair)}},
         false},
        {"a sprite bank without its sprite palette", "sprites.spr", sprites, {}, false},
        {"an empty screen file", "empty.scr", {}, {{0, "empty.pal", palette}}, false},
        {"a disk image without a picture file",
         "text.dsk",
         DiskImageOf({{0, "README.TXT", Bytes(300, 'a')}}),
         {},
         false},
        {"a disk image cut short", "cut.dsk", cutImage, {}, false},
        {"no file", "gone.scr", {}, {}, false, kThumbnailMode, Special::kMissing},
        {"a folder named as a screen",
         "folder.scr",
         {},
         {},
         false,
         kThumbnailMode,
         Special::kFolder},
        {"a named pipe, which is not waited for",
         "pipe.scr",
         {},
         {},
         false,
         kThumbnailMode,
         Special::kFifo},
    };
    TempDir dir;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = dir.path() / std::to_string(index++);
        std::string path = Lay(c, folder / "with", true);
        RgbPng expected{};
        ToolRun run = CommandThumbnail(c, path, (folder / "out.png").string(), &expected);
        ASSERT_EQ(run.status == 0, c.drawn) << run.err;
        RgbPicture picture{0, 0, {}};
        std::string error;
        bool made = MakePathThumbnail(path, kSide, c.mode, &picture, &error);
        if (!c.drawn) {
            EXPECT_FALSE(made);
            // The command's words for a folder tell of its options (--recursive).
            if (c.special == Special::kFolder) continue;
            EXPECT_NE(run.err.find(": " + error + "\n"), std::string::npos)
                << "the command says " << run.err << "where the thumbnail says " << error;
            continue;
        }
        ASSERT_TRUE(made) << error;
        EXPECT_EQ(picture.width, int32_t(expected.width));
        EXPECT_EQ(picture.height, int32_t(expected.height));
        EXPECT_TRUE(picture.pixels == expected.pixels);
        if (c.beside.empty()) continue;
        // What lies beside the file makes the picture.
        RgbPicture alone{0, 0, {}};
        bool aloneMade =
            MakePathThumbnail(Lay(c, folder / "alone", false), kSide, c.mode, &alone, &error);
        EXPECT_FALSE(aloneMade && alone.pixels == picture.pixels);
    }
}

TEST(PathThumbnailTest, SideIsFromOneToTheLargest) {
    TempDir dir;
    std::string path = dir.Write("shot.scr", SampleScreenImage());
    for (int32_t side : {0, kMaxThumbnailSide + 1}) {
        RgbPicture picture{0, 0, {}};
        std::string error;
        EXPECT_FALSE(MakePathThumbnail(path, side, kThumbnailMode, &picture, &error)) << side;
        EXPECT_FALSE(error.empty()) << side;
    }
    RgbPicture largest{0, 0, {}};
    std::string error;
    ASSERT_TRUE(MakePathThumbnail(path, kMaxThumbnailSide, kThumbnailMode, &largest, &error))
        << error;
    EXPECT_EQ(largest.width, kMaxThumbnailSide);
}

}  // namespace
