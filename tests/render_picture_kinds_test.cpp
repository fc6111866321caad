// Overscan pictures, screens that carry their own display routine and Plus
// sprite banks through the render command, run as a program on files made
// here: loose, in folders and on disk images, as pictures, thumbnails and
// --info and --list lines; and the thumbnail provider's picture of the same
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_picture/thumbnail_picture.h"
#include "tests/support/disk_writer.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/png_checks.h"
#include "tests/support/png_read.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Firmware inks and the colours they stand for: off, half and full guns of
// 9 x green + 3 x red + blue.
const uint8_t kInks[16] = {0, 26, 6, 18, 2, 24, 20, 8, 13, 1, 3, 9, 4, 10, 12, 14};
const std::vector<Rgb> kInkColours = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF},
    {0x60, 0x60, 0x60}, {0x00, 0x00, 0x60}, {0x60, 0x00, 0x00}, {0x00, 0x60, 0x00},
    {0x60, 0x00, 0x60}, {0x00, 0x60, 0x60}, {0x60, 0x60, 0x00}, {0x60, 0x60, 0xFF},
};

// A pair's and a sprite palette's words, and their colours.
const uint16_t kPlus[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                            0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
Rgb PlusRgb(uint16_t word) {
    return {uint8_t(17 * (word >> 4 & 15)), uint8_t(17 * (word >> 8 & 15)),
            uint8_t(17 * (word & 15))};
}
std::vector<Rgb> PlusColours(const uint16_t* words, int first) {
    std::vector<Rgb> colours;
    for (int pen = 0; pen < 16; ++pen)
        colours.push_back(pen < first ? Rgb{0, 0, 0} : PlusRgb(words[pen - first]));
    return colours;
}
const uint16_t kSpriteWords[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789, 0x0ABC,
                                   0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
const uint8_t kHardwareInks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                                   0x40, 0x44, 0x5C, 0x56, 0x58, 0x46, 0x5E, 0x5F};

// The known overscan picture at 768 x 272, a screen's pixel shape, every
// pixel's pen as written through the display walk.
void ExpectKnownOverscan(const IndexedPng& png, const std::string& name) {
    ASSERT_EQ(png.width, 768u) << name;
    ASSERT_EQ(png.height, 272u) << name;
    EXPECT_EQ(png.density.x, 2 * png.density.y) << name;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            ASSERT_EQ(png.At(x, y), KnownOverscanPen(int32_t(y), int32_t(x / 4)))
                << name << " " << x << "," << y;
}

// A sprite bank's picture: 8 sprites a row, square pixels, pen 0 transparent.
void ExpectSprites(const IndexedPng& png, int32_t sprites, const std::string& name) {
    ASSERT_EQ(png.width, 128u) << name;
    ASSERT_EQ(png.height, uint32_t(sprites * 2)) << name;
    EXPECT_EQ(png.density.x, png.density.y) << name;
    EXPECT_EQ(png.alpha, std::vector<uint8_t>{0}) << name;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            ASSERT_EQ(png.At(x, y),
                      SpritePen(int32_t(y / 16 * 8 + x / 16), int32_t(x % 16), int32_t(y % 16)))
                << name << " " << x << "," << y;
}

// Without a palette file a screen's routine gives its mode and colours, which
// --mode does not change; a palette file still wins, and a Plus palette file
// still gives the colours.
TEST(RenderPictureKindsTest, ScreenWithItsOwnRoutine) {
    TempDir dir;
    for (int mode : {0, 1, 2}) {
        std::string name = "own" + std::to_string(mode);
        std::string screen = dir.Write(name + ".scr", ScreenWithRoutine(uint8_t(mode), kInks));
        std::string output = dir.File(name + ".png");
        ASSERT_EQ(RunTool({"--mode", std::to_string((mode + 1) % 3), screen, output}).status, 0);
        IndexedPng png = ReadIndexed(output);
        EXPECT_EQ(PaletteOf(png), kInkColours) << mode;
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(png.At(x, 0), kMarkedFirstPens[mode][x]) << mode << " " << x;
            EXPECT_EQ(png.At(x, 1), kMarkedLine1Pens[mode][x]) << mode << " " << x;
        }
        Json info = Json::parse(RunTool({"--info", screen}).out);
        EXPECT_EQ(info["mode"], mode);
        EXPECT_EQ(info["mode_from"], "file");
        EXPECT_EQ(info["colours_from"], "file");
        EXPECT_TRUE(info["palette"].is_null());
    }
    std::string withPalette = dir.Write("pal.scr", ScreenWithRoutine(0, kInks));
    dir.Write("pal.pal", FixturePalette(2));
    ASSERT_EQ(RunTool({withPalette, dir.File("pal.png")}).status, 0);
    IndexedPng png = ReadIndexed(dir.File("pal.png"));
    EXPECT_EQ(PaletteOf(png), std::vector<Rgb>(kFixtureColours, kFixtureColours + 16));
    EXPECT_EQ(png.At(0, 0), kMarkedFirstPens[2][0]);
    Json info = Json::parse(RunTool({"--info", withPalette}).out);
    EXPECT_EQ(info["mode_from"], "palette");
    EXPECT_EQ(info["colours_from"], "palette");

    std::string withKit = dir.Write("kit.scr", ScreenWithRoutine(1, kInks));
    dir.Write("kit.kit", PlusPaletteBytes(kPlus));
    ASSERT_EQ(RunTool({withKit, dir.File("kit.png")}).status, 0);
    png = ReadIndexed(dir.File("kit.png"));
    EXPECT_EQ(PaletteOf(png), PlusColours(kPlus, 0));
    EXPECT_EQ(png.At(2, 0), kMarkedFirstPens[1][2]);
    info = Json::parse(RunTool({"--info", withKit}).out);
    EXPECT_EQ(info["mode_from"], "file");
    EXPECT_EQ(info["colours_from"], "plus_palette");
}

// A pair is one picture named after its first half, 768 x 272 in its own mode
// and colours; its second half alone is none, and a first half without it is
// an error.
TEST(RenderPictureKindsTest, OverscanPairLoose) {
    TempDir dir;
    for (const uint16_t* plus : {kPlus, static_cast<const uint16_t*>(nullptr)}) {
        Bytes memory = PairMemory(0, plus, kHardwareInks);
        std::string first = dir.Write("pair.go1", PairFirstHalf(memory));
        dir.Write("pair.go2", PairSecondHalf(memory));
        std::string output = dir.File("pair.go1.png");
        ASSERT_EQ(RunTool({"--mode", "1", first, output}).status, 0);
        IndexedPng png = ReadIndexed(output);
        ExpectKnownOverscan(png, plus ? "Plus" : "Inks");
        Rgb pen9 = plus != nullptr ? PlusRgb(kPlus[9]) : Rgb{0x00, 0x00, 0x60};
        EXPECT_EQ(PaletteOf(png)[9], pen9);
    }
    Json info = Json::parse(RunTool({"--info", dir.File("pair.go1")}).out);
    EXPECT_EQ(info["kind"], "overscan");
    EXPECT_EQ(info["width"], 768);
    EXPECT_EQ(info["height"], 272);
    EXPECT_EQ(info["mode"], 0);
    EXPECT_EQ(info["mode_from"], "file");
    EXPECT_EQ(info["colours_from"], "file");

    // A thumbnail keeps the shape, 768 : 544.
    ASSERT_EQ(RunTool({"--thumbnail", "256", dir.File("pair.go1"), dir.File("t.png")}).status, 0);
    RgbPng thumbnail = ReadRgb(dir.File("t.png"));
    EXPECT_EQ(thumbnail.width, 256u);
    EXPECT_EQ(thumbnail.height, 181u);

    ToolRun second = RunTool({dir.File("pair.go2"), dir.File("second.png")});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("second half of an overscan pair"), std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(dir.File("second.png")));

    // Alone, as in a sandbox that shows the thumbnailer the one file.
    std::string alone = dir.Write("alone.go1", PairFirstHalf(PairMemory(0, kPlus, kHardwareInks)));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{alone, dir.File("alone.png")},
          std::vector<std::string>{"--thumbnail", "128", alone, dir.File("alone.png")}}) {
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("its second half (.GO2) is not beside it"), std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir.File("alone.png")));
    }
}

// The BASIC program keeps the screen's name; the self-displaying file, of any
// name, needs nothing beside it, even named as a pair's first half.
TEST(RenderPictureKindsTest, OtherOverscanLayouts) {
    TempDir dir;
    fs::create_directory(dir.File("out"));
    struct Case {
        const char* name;
        Bytes file;
        const char* output;
        std::vector<Rgb> colours;
    };
    std::vector<Rgb> hardware = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}};
    const Case cases[] = {
        {"basic.scr", BasicOverscanFile(kPlus, kHardwareInks), "basic.png", PlusColours(kPlus, 0)},
        {"inks.scr", BasicOverscanFile(nullptr, kHardwareInks), "inks.png", {}},
        {"self.bin", SelfDisplayingFile(kSelfDisplayingLayout, 0, kInks), "self.png", kInkColours},
        {"self.go1", SelfDisplayingFile(kSelfDisplayingLayout, 0, kInks), "self.go1.png",
         kInkColours},
    };
    for (const Case& c : cases) {
        std::string input = dir.Write(c.name, c.file);
        ToolRun run = RunTool({"--out-dir", dir.File("out"), input});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        IndexedPng png = ReadIndexed(dir.File(std::string("out/") + c.output));
        ExpectKnownOverscan(png, c.name);
        if (!c.colours.empty()) {
            EXPECT_EQ(PaletteOf(png), c.colours) << c.name;
        }
        Json info = Json::parse(RunTool({"--info", input}).out);
        EXPECT_EQ(info["kind"], "overscan") << c.name;
    }
    std::vector<Rgb> inks = PaletteOf(ReadIndexed(dir.File("out/inks.png")));
    inks.resize(3);
    EXPECT_EQ(inks, hardware);
}

// A bank of 16 or 64 sprites is one picture, 8 sprites a row, pen 0
// transparent; a 30-byte sprite palette beside it gives pens 1 to 15, else
// the built-in palette does. Its thumbnail draws pen 0 black, in square
// pixels, and needs the sprite palette.
TEST(RenderPictureKindsTest, SpriteBanks) {
    TempDir dir;
    fs::create_directory(dir.File("out"));
    std::string small = dir.Write("small.spr", OnDisk(SpriteBankBody(16), "SMALL   SPR"));
    std::string large = dir.Write("large.spr", SpriteBankBody(64));
    dir.Write("large.kit", OnDisk(SpritePaletteBytes(kSpriteWords), "LARGE   KIT"));
    ASSERT_EQ(RunTool({"--out-dir", dir.File("out"), small, large}).status, 0);
    IndexedPng smallPng = ReadIndexed(dir.File("out/small.spr.png"));
    ExpectSprites(smallPng, 16, "small");
    std::vector<Rgb> builtIn(kBuiltInColours, kBuiltInColours + 16);
    builtIn[0] = {0, 0, 0};
    EXPECT_EQ(PaletteOf(smallPng), builtIn);
    IndexedPng largePng = ReadIndexed(dir.File("out/large.spr.png"));
    ExpectSprites(largePng, 64, "large");
    EXPECT_EQ(PaletteOf(largePng), PlusColours(kSpriteWords, 1));

    Json info = Json::parse(RunTool({"--info", large}).out);
    EXPECT_EQ(info["kind"], "sprites");
    EXPECT_EQ(info["width"], 128);
    EXPECT_EQ(info["height"], 128);
    EXPECT_TRUE(info["mode"].is_null());
    EXPECT_TRUE(info["mode_from"].is_null());
    EXPECT_EQ(info["colours_from"], "plus_palette");
    EXPECT_EQ(info["plus_palette"], dir.File("large.kit"));

    ASSERT_EQ(RunTool({"--thumbnail", "64", large, dir.File("t.png")}).status, 0);
    RgbPng thumbnail = ReadRgb(dir.File("t.png"));
    ASSERT_EQ(thumbnail.width, 64u);
    ASSERT_EQ(thumbnail.height, 64u);
    // Sprite 0's top left 2 x 2 pixels, pens 0 (black), 1 (blue 0xFF), 2 and 3
    // (blue 0), in one thumbnail pixel: a quarter of 0xFF.
    EXPECT_EQ(thumbnail.pixels[2], 64);
    EXPECT_EQ(RunTool({"--thumbnail", "64", small, dir.File("u.png")}).status, 1);
    EXPECT_FALSE(fs::exists(dir.File("u.png")));

    std::string odd = dir.Write("odd.spr", SpriteBankBody(32));
    ToolRun run = RunTool({odd, dir.File("odd.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a sprite bank holds 4096 or 16384 bytes, this one 8192"),
              std::string::npos)
        << run.err;
}

// --recursive takes the first halves (any case) and the sprite banks as it
// takes screens, and passes the second halves by without a word.
TEST(RenderPictureKindsTest, RecursiveTakesPairsAndBanks) {
    TempDir dir;
    fs::create_directory(dir.File("out"));
    fs::create_directory(dir.File("in"));
    Bytes memory = PairMemory(1, kPlus, kHardwareInks);
    dir.Write("in/pair.GO1", PairFirstHalf(memory));
    dir.Write("in/pair.go2", PairSecondHalf(memory));
    dir.Write("in/bank.Spr", SpriteBankBody(16));
    dir.Write("in/shot.scr", ScreenWithRoutine(0, kInks));
    ToolRun run = RunTool({"-r", "--out-dir", dir.File("out"), dir.File("in")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> outputs;
    for (const auto& entry : fs::directory_iterator(dir.File("out")))
        outputs.push_back(entry.path().filename().string());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"bank.Spr.png", "pair.GO1.png", "shot.png"}));
    EXPECT_NE(run.out.find("3 "), std::string::npos) << run.out;
}

// On a disk a pair and a bank are found as screens are, IMAGE/NAME.GO1 names
// one, --list tells each file's kind, and the disk's picture is its first
// readable screen, else overscan picture, else window, else sprite bank.
TEST(RenderPictureKindsTest, OnDiskImages) {
    TempDir dir;
    fs::create_directory(dir.File("out"));
    Bytes memory = PairMemory(0, kPlus, kHardwareInks);
    const std::vector<TestFile> files = {
        {0, "SPRITES.SPR", OnDisk(SpriteBankBody(16), "SPRITES SPR")},
        {0, "SPRITES.KIT", OnDisk(SpritePaletteBytes(kSpriteWords), "SPRITES KIT")},
        {0, "TITLE.WIN", OnDisk(SampleWindowBody(80, 20))},
        {0, "PAIR.GO1", PairFirstHalf(memory)},
        {0, "PAIR.GO2", PairSecondHalf(memory)},
        {0, "BASIC.SCR", BasicOverscanFile(kPlus, kHardwareInks)},
    };
    std::string image = dir.Write("game.dsk", DiskImageOf(files));
    ToolRun run = RunTool({"--out-dir", dir.File("out"), image});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectKnownOverscan(ReadIndexed(dir.File("out/game/PAIR.GO1.png")), "pair");
    ExpectKnownOverscan(ReadIndexed(dir.File("out/game/BASIC.png")), "basic");
    ExpectSprites(ReadIndexed(dir.File("out/game/SPRITES.SPR.png")), 16, "sprites");
    EXPECT_EQ(PaletteOf(ReadIndexed(dir.File("out/game/SPRITES.SPR.png"))),
              PlusColours(kSpriteWords, 1));
    EXPECT_FALSE(fs::exists(dir.File("out/game/PAIR.GO2.png")));
    EXPECT_FALSE(fs::exists(dir.File("out/game/PAIR.png")));

    ASSERT_EQ(RunTool({image + "/PAIR.GO1", dir.File("named.png")}).status, 0);
    ExpectKnownOverscan(ReadIndexed(dir.File("named.png")), "named");
    EXPECT_EQ(RunTool({image + "/PAIR.GO2", dir.File("half.png")}).status, 1);

    std::vector<std::string> lines = Lines(RunTool({"--list", image}).out);
    ASSERT_EQ(lines.size(), files.size());
    const Json kinds[] = {"sprites", nullptr, "window", "overscan", nullptr, "overscan"};
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(Json::parse(lines[i])["kind"], kinds[i]) << files[i].name;
    EXPECT_EQ(Json::parse(lines[5])["screen"], true);

    // The disk's own picture, by its thumbnail's shape.
    struct Case {
        const char* name;
        std::vector<TestFile> files;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"ScreenFirst", files, 256, 181},
        {"ThenOverscan", {files[0], files[1], files[2], files[3], files[4]}, 256, 181},
        {"PairWithoutItsHalf", {files[0], files[1], files[2], files[3]}, 256, 128},
        {"ThenWindow", {files[0], files[1], files[2]}, 256, 128},
        {"ThenSprites", {files[0], files[1]}, 256, 64},
    };
    for (const Case& c : cases) {
        std::string disk = dir.Write(std::string(c.name) + ".dsk", DiskImageOf(c.files));
        std::string output = dir.File(std::string(c.name) + ".png");
        ASSERT_EQ(RunTool({"--thumbnail", "256", disk, output}).status, 0) << c.name;
        RgbPng thumbnail = ReadRgb(output);
        EXPECT_EQ(thumbnail.width, c.width) << c.name;
        EXPECT_EQ(thumbnail.height, c.height) << c.name;
    }
}

// Explorer's stream has no folder: a pair's half and a sprite bank, named so
// by their headers, are refused; what needs nothing beside it is drawn as the
// command draws it.
TEST(RenderPictureKindsTest, ProviderThumbnails) {
    Bytes memory = PairMemory(0, kPlus, kHardwareInks);
    struct Case {
        const char* name;
        Bytes bytes;
        bool drawn;
        int32_t width, height;
    };
    const Case cases[] = {
        {"FirstHalf", PairFirstHalf(memory), false, 0, 0},
        {"SecondHalf", PairSecondHalf(memory), false, 0, 0},
        {"Sprites", OnDisk(SpriteBankBody(64), "SPRITES SPR"), false, 0, 0},
        {"SelfDisplaying", SelfDisplayingFile(kSelfDisplayingLayout, 0, kInks), true, 256, 181},
        {"Basic", BasicOverscanFile(kPlus, kHardwareInks), true, 256, 181},
        {"Disk",
         DiskImageOf(
             {{0, "PAIR.GO1", PairFirstHalf(memory)}, {0, "PAIR.GO2", PairSecondHalf(memory)}}),
         true, 256, 181},
    };
    for (const Case& c : cases) {
        RgbPicture picture{0, 0, {}};
        EXPECT_EQ(MakeFileThumbnail(c.bytes.data(), c.bytes.size(), 256, &picture), c.drawn)
            << c.name;
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
    }
}

}  // namespace
