// Window files and Plus palette files through the render command, run as a
// program on files made here: a window is the top left of a screen drawn in
// the same mode and colours, so each is checked against the screen the
// command draws from the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_picture/thumbnail_picture.h"
#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/png_checks.h"
#include "tests/support/png_read.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// The screen whose top left the windows are.
const Bytes kScreen = SampleScreenImage();

// The rows of a `width` x `height` window cut from the top left of `screen`:
// the first ceil(width / 8) bytes of each of its first lines.
Bytes WindowOfScreen(const Bytes& screen, int32_t width, int32_t height) {
    size_t rowBytes = size_t(width + 7) / 8;
    Bytes rows;
    for (int32_t y = 0; y < height; ++y) {
        auto line = screen.begin() + (y % 8) * 2048 + (y / 8) * 80;
        rows.insert(rows.end(), line, line + std::ptrdiff_t(rowBytes));
    }
    return WindowBody(rows, uint16_t(width), uint8_t(height));
}

// Checks that the pens of `window` are those of the top left of `screen`.
void ExpectTopLeftPens(const IndexedPng& window, const IndexedPng& screen) {
    int differences = 0;
    for (uint32_t y = 0; y < window.height; ++y)
        for (uint32_t x = 0; x < window.width; ++x)
            if (window.At(x, y) != screen.At(x, y) && ++differences <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is pen " << int(window.At(x, y))
                              << ", not " << int(screen.At(x, y));
}

// Checks that `window` is the `width` x `height` top left of `screen`, with
// its colours and its pixels' shape.
void ExpectTopLeft(const IndexedPng& window, const IndexedPng& screen, uint32_t width,
                   uint32_t height) {
    ASSERT_EQ(window.width, width);
    ASSERT_EQ(window.height, height);
    EXPECT_EQ(PaletteOf(window), PaletteOf(screen));
    EXPECT_EQ(window.density.x, screen.density.x);
    EXPECT_EQ(window.density.y, screen.density.y);
    ExpectTopLeftPens(window, screen);
}

// The words of a Plus palette whose pens are all different, and their colours.
constexpr uint16_t PlusWord(unsigned pen) {
    return uint16_t(pen << 8 | (15 - pen) << 4 | (pen * 5) % 16);
}
const uint16_t kPlusWords[16] = {PlusWord(0),  PlusWord(1),  PlusWord(2),  PlusWord(3),
                                 PlusWord(4),  PlusWord(5),  PlusWord(6),  PlusWord(7),
                                 PlusWord(8),  PlusWord(9),  PlusWord(10), PlusWord(11),
                                 PlusWord(12), PlusWord(13), PlusWord(14), PlusWord(15)};
std::vector<Rgb> PlusColours() {
    std::vector<Rgb> colours;
    for (unsigned pen = 0; pen < 16; ++pen)
        colours.push_back(
            Rgb{uint8_t(17 * (15 - pen)), uint8_t(17 * pen), uint8_t(17 * ((pen * 5) % 16))});
    return colours;
}
const Bytes kPlusPalette = PlusPaletteBytes(kPlusWords);

std::vector<Rgb> FixtureColours() {
    return std::vector<Rgb>(kFixtureColours, kFixtureColours + 16);
}

// The forms a window's body is stored in.
enum Form { kRaw, kHeader, kBlocks, kBlocksHeader };

Bytes Stored(const Bytes& body, Form form) {
    Bytes blocks = EncodeScreenBlocks(body, 4096);
    switch (form) {
        case kRaw:
            return body;
        case kHeader:
            return OnDisk(body);
        case kBlocks:
            return blocks;
        case kBlocksHeader:
            return OnDisk(blocks);
    }
    return body;
}

TEST(RenderWindowTest, WindowIsTheScreensTopLeftInEveryModeAndForm) {
    struct Case {
        const char* name;
        int32_t width;  // not a multiple of 8 in some
        int32_t height;
        Form form;
    };
    const Case cases[] = {
        {"narrow-raw", 13, 37, kRaw},
        {"header-padded", 160, 200, kHeader},
        {"one-line-blocks", 333, 1, kBlocks},
        {"whole-width-header-blocks", 640, 200, kBlocksHeader},
        {"band-raw", 637, 50, kRaw},
    };
    TempDir dir;
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "out");
    for (int mode = 0; mode < 3; ++mode) {
        std::string stem = "in/screen" + std::to_string(mode);
        dir.Write(stem + ".scr", kScreen);
        dir.Write(stem + ".pal", FixturePalette(uint8_t(mode)));
        for (const Case& c : cases) {
            std::string name = "in/" + std::string(c.name) + std::to_string(mode);
            dir.Write(name + ".win", Stored(WindowOfScreen(kScreen, c.width, c.height), c.form));
            dir.Write(name + ".pal", FixturePalette(uint8_t(mode)));
        }
    }
    ToolRun run = RunTool({"-r", "--out-dir", dir.File("out"), dir.File("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "18 written, 0 failed\n");
    for (int mode = 0; mode < 3; ++mode) {
        IndexedPng screen = ReadIndexed(dir.File("out/screen" + std::to_string(mode) + ".png"));
        for (const Case& c : cases) {
            std::string name = c.name + std::to_string(mode);
            SCOPED_TRACE(name);
            ExpectTopLeft(ReadIndexed(dir.File("out/" + name + ".win.png")), screen,
                          uint32_t(c.width), uint32_t(c.height));
        }
    }
}

// --mode changes the mode only while the built-in palette is in use, whose
// own mode is 1.
TEST(RenderWindowTest, ModeCommandOnlyWithTheBuiltInPalette) {
    TempDir dir;
    std::string screen = dir.Write("screen.scr", kScreen);
    std::string window = dir.Write("title.win", WindowOfScreen(kScreen, 160, 50));
    std::string fixed = dir.Write("fixed.win", WindowOfScreen(kScreen, 160, 50));
    dir.Write("fixed.pal", FixturePalette(2));
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::vector<std::string> screenOptions;  // the screen drawn as the window is
    };
    const Case cases[] = {
        {{}, window, {"--mode", "1"}},
        {{"--mode", "0"}, window, {"--mode", "0"}},
        {{"--mode", "2"}, window, {"--mode", "2"}},
        {{"--mode", "0"}, fixed, {}},
    };
    std::string screenPalette = dir.File("screen.pal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + (c.options.empty() ? "" : " --mode " + c.options[1]));
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {c.input, dir.File("window.png")});
        ToolRun run = RunTool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The screen has the window's palette file, or none.
        fs::remove(screenPalette);
        if (c.input == fixed) WriteFileBytes(screenPalette, FixturePalette(2));
        std::vector<std::string> screenArguments = c.screenOptions;
        screenArguments.insert(screenArguments.end(), {screen, dir.File("screen.png")});
        ASSERT_EQ(RunTool(screenArguments).status, 0);
        ExpectTopLeft(ReadIndexed(dir.File("window.png")), ReadIndexed(dir.File("screen.png")), 160,
                      50);
    }
}

// --size stretches a window from its own size: at twice its size every pixel
// is the window's pixel under its centre, (x / 2, y / 2).
TEST(RenderWindowTest, SizeStretchesTheWindowFromItsOwnSize) {
    TempDir dir;
    std::string window = dir.Write("title.win", WindowOfScreen(kScreen, 161, 50));
    ASSERT_EQ(RunTool({window, dir.File("native.png")}).status, 0);
    ToolRun run = RunTool({"--size", "322x100", window, dir.File("large.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng native = ReadIndexed(dir.File("native.png"));
    IndexedPng large = ReadIndexed(dir.File("large.png"));
    ASSERT_EQ(large.width, 322u);
    ASSERT_EQ(large.height, 100u);
    int differences = 0;
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 322; ++x)
            if (large.At(x, y) != native.At(x / 2, y / 2) && ++differences <= 5)
                ADD_FAILURE() << x << ", " << y;
}

// The largest window holds 16,384 bytes of rows: 1,024 pixels in mode 2 (a
// pixel a bit, pen 1 for a bit set), 128 lines.
TEST(RenderWindowTest, LargestWindowAtItsOwnSize) {
    TempDir dir;
    Bytes rows = WindowRows(1024, 128);
    std::string window = dir.Write("large.win", WindowBody(rows, 1024, 128));
    dir.Write("large.pal", FixturePalette(2));
    ToolRun run = RunTool({window, dir.File("large.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng png = ReadIndexed(dir.File("large.png"));
    ASSERT_EQ(png.width, 1024u);
    ASSERT_EQ(png.height, 128u);
    int differences = 0;
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 1024; ++x) {
            int bit = rows[y * 128 + x / 8] >> (7 - x % 8) & 1;
            if (png.At(x, y) != bit && ++differences <= 5) ADD_FAILURE() << x << ", " << y;
        }
    }
}

// A window whose trailer does not fit its bytes: one line naming the file,
// what the trailer gives and what the file holds; no picture; status 1.
TEST(RenderWindowTest, WindowThatDoesNotFitIsRefused) {
    Bytes rows = WindowRows(77, 20);  // 10 bytes a row, 205 bytes with the trailer
    Bytes cut = SampleWindowBody(77, 20);
    cut.erase(cut.begin());
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"zeros", WindowBody(rows, 0, 0),
         "the trailer gives 0 x 0, an empty window, and the file holds 205 bytes"},
        {"no-lines", WindowBody(rows, 77, 0),
         "the trailer gives 77 x 0, an empty window, and the file holds 205 bytes"},
        {"too-wide", WindowBody(rows, 8379, 20),
         "the trailer gives 8379 x 20, 20965 bytes, but the file holds 205"},
        {"one-byte-short", cut, "the trailer gives 77 x 20, 205 bytes, but the file holds 204"},
        {"padded-without-header", StoredBytes(SampleWindowBody(77, 20)),
         "the trailer gives 58853 x 229, 1684758 bytes, but the file holds 256"},
        {"beyond-the-largest", Concat(Bytes(1), WindowBody(WindowRows(1024, 128), 1024, 128)),
         "the file holds 16390 bytes, more than the largest window's 16389"},
        {"empty", Bytes{}, "the file holds 0 bytes, too few for a window's 5-byte trailer"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string window = dir.Write(std::string(c.name) + ".WIN", c.bytes);
        for (std::vector<std::string> options :
             {std::vector<std::string>{}, std::vector<std::string>{"--thumbnail", "64"}}) {
            options.insert(options.end(), {window, dir.File("out.png")});
            ToolRun run = RunTool(options);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "quorvel-render: " + window + ": " + c.reason + "\n");
            EXPECT_FALSE(fs::exists(dir.File("out.png")));
        }
    }
}

// A Plus palette file beside a screen or a window gives the pens' colours;
// the palette file still gives the mode. On a disk image it is the one of the
// same user.
TEST(RenderWindowTest, PlusPaletteGivesThePensColoursLooseAndOnDisks) {
    TempDir dir;
    Bytes window = OnDisk(WindowOfScreen(kScreen, 160, 50));
    Bytes palette = OnDisk(FixturePalette(0), "PICTURE PAL");
    Bytes kit = OnDisk(kPlusPalette, "PICTURE KIT");
    dir.Write("screen.scr", kScreen);
    dir.Write("screen.pal", palette);
    dir.Write("screen.kit", kit);
    dir.Write("title.win", window);
    dir.Write("title.pal", palette);
    dir.Write("title.kit", kPlusPalette);  // without a header
    dir.Write("plain.scr", kScreen);
    dir.Write("plain.pal", palette);
    dir.Write("game.dsk", DiskImageOf({{0, "SHOT.SCR", HeaderedScreen("SHOT    SCR", kScreen)},
                                       {0, "SHOT.PAL", palette},
                                       {0, "SHOT.KIT", kit},
                                       {0, "TITLE.WIN", window},
                                       {0, "TITLE.PAL", palette},
                                       {0, "TITLE.KIT", kit},
                                       {1, "OTHER.SCR", kScreen},
                                       {1, "OTHER.PAL", palette},
                                       {2, "OTHER.KIT", kit}}));
    fs::create_directories(dir.path() / "out");
    ToolRun run = RunTool({"--out-dir", dir.File("out"), dir.File("screen.scr"),
                           dir.File("title.win"), dir.File("plain.scr"), dir.File("game.dsk")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    IndexedPng plain = ReadIndexed(dir.File("out/plain.png"));
    EXPECT_EQ(PaletteOf(plain), FixtureColours());
    struct Case {
        const char* output;
        bool plus;
    };
    const Case cases[] = {
        {"screen.png", true},         {"title.win.png", true},     {"game/SHOT.png", true},
        {"game/TITLE.WIN.png", true}, {"game/1/OTHER.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        IndexedPng png = ReadIndexed(dir.File("out/" + std::string(c.output)));
        EXPECT_EQ(PaletteOf(png), c.plus ? PlusColours() : FixtureColours());
        // The mode is the palette file's, 0: the pens are the plain screen's.
        ExpectTopLeftPens(png, plain);
    }
}

// Files copied off a disk are named in capitals: the palette file and the Plus
// palette file beside TITRE.WIN are TITRE.PAL and TITRE.KIT, found as Windows
// finds them, for the picture, its thumbnail and --info alike, which come out
// as beside files named as the viewer names them.
TEST(RenderWindowTest, FilesBesideAPictureAreFoundWhateverTheirCase) {
    TempDir dir;
    Bytes window = OnDisk(WindowOfScreen(kScreen, 160, 50));
    for (const char* folder : {"capitals", "named"}) {
        bool capitals = std::string(folder) == "capitals";
        fs::create_directory(dir.path() / folder);
        dir.Write(folder + std::string("/TITRE.WIN"), window);
        dir.Write(folder + std::string(capitals ? "/TITRE.PAL" : "/TITRE.pal"), FixturePalette(0));
        dir.Write(folder + std::string(capitals ? "/TITRE.KIT" : "/TITRE.kit"), kPlusPalette);
    }
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--thumbnail", "64"}}) {
        SCOPED_TRACE(options.empty() ? "picture" : "thumbnail");
        std::vector<std::string> pictures;
        for (const char* folder : {"capitals", "named"}) {
            std::vector<std::string> arguments = options;
            arguments.push_back(dir.File(folder + std::string("/TITRE.WIN")));
            arguments.push_back(
                dir.File(folder + std::string(options.empty() ? "" : "-64") + ".png"));
            ToolRun run = RunTool(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            pictures.push_back(arguments.back());
        }
        EXPECT_EQ(ReadFileBytes(pictures[0]), ReadFileBytes(pictures[1]));
    }
    EXPECT_EQ(PaletteOf(ReadIndexed(dir.File("capitals.png"))), PlusColours());
    ToolRun info = RunTool({"--info", dir.File("capitals/TITRE.WIN")});
    ASSERT_EQ(info.status, 0) << info.err;
    Json line = Json::parse(info.out);
    // Named as found (on Windows, whose names have no case, as looked up).
    auto folded = [](const Json& name) {
        std::string text = name.is_string() ? name.get<std::string>() : "";
        for (char& c : text) c = char(std::tolower(uint8_t(c)));
        return text;
    };
    EXPECT_EQ(folded(line["palette"]), folded(dir.File("capitals/titre.pal")));
    EXPECT_EQ(line["mode"], 0);
    EXPECT_EQ(folded(line["plus_palette"]), folded(dir.File("capitals/titre.kit")));
    // No output replaces the palette file found.
    ToolRun onPalette = RunTool({dir.File("capitals/TITRE.WIN"), dir.File("capitals/TITRE.PAL")});
    EXPECT_EQ(onPalette.status, 1);
    EXPECT_EQ(ReadFileBytes(dir.File("capitals/TITRE.PAL")), FixturePalette(0));
}

// A Plus palette file that cannot be read, or is too short, is a warning, and
// the colours are those the picture has without it.
TEST(RenderWindowTest, UnreadablePlusPaletteFallsBackWithAWarning) {
    TempDir dir;
    std::string shortPicture = dir.Write("short.win", WindowOfScreen(kScreen, 24, 8));
    dir.Write("short.pal", FixturePalette(1));
    dir.Write("short.kit", Concat(DiskHeader("SHORT   KIT"), Bytes(31, 0x0F)));
    std::string locked = dir.Write("locked.scr", kScreen);
    fs::create_directory(dir.path() / "locked.kit");
    std::string dangling = dir.Write("dangling.scr", kScreen);
    fs::create_symlink(dir.File("gone.kit"), dir.path() / "dangling.kit");
    // A sprite palette's 30 bytes in their record: the padding is no pen 15.
    std::string sprites = dir.Write("sprites.scr", kScreen);
    dir.Write("sprites.kit", OnDisk(Bytes(30, 0x0F), "SPRITES KIT"));
    // On a disk a file is whole records: a header alone holds no colours.
    std::string image = dir.Write("game.dsk", DiskImageOf({{0, "SHOT.SCR", kScreen},
                                                           {0, "SHOT.PAL", FixturePalette(1)},
                                                           {0, "SHOT.KIT", DiskHeader()}}));
    struct Case {
        std::string input;
        std::string warning;
        std::vector<Rgb> colours;
    };
    const Case cases[] = {
        {shortPicture,
         dir.File("short.kit") +
             ": too short for the 16 colours of a Plus palette (0 bytes); the palette "
             "file's colours are used",
         FixtureColours()},
        {locked, dir.File("locked.kit") + ": not a regular file; the built-in palette is used",
         std::vector<Rgb>(kBuiltInColours, kBuiltInColours + 16)},
        {dangling,
         dir.File("dangling.kit") + ": a symbolic link to no file; the built-in palette is used",
         std::vector<Rgb>(kBuiltInColours, kBuiltInColours + 16)},
        {sprites,
         dir.File("sprites.kit") +
             ": too short for the 16 colours of a Plus palette (30 bytes); the built-in "
             "palette is used",
         std::vector<Rgb>(kBuiltInColours, kBuiltInColours + 16)},
        {image + "/SHOT.SCR",
         image + "/SHOT.KIT: too short for the 16 colours of a Plus palette (0 bytes); the "
                 "palette file's colours are used",
         FixtureColours()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ToolRun run = RunTool({c.input, dir.File("out.png")});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "quorvel-render: warning: " + c.warning + "\n");
        EXPECT_EQ(PaletteOf(ReadIndexed(dir.File("out.png"))), c.colours);
    }
}

// A window's output keeps its extension, so that it never meets the screen of
// the same name, loose, in folders and on disk images.
TEST(RenderWindowTest, WindowOutputsKeepTheirExtension) {
    TempDir dir;
    Bytes window = OnDisk(WindowOfScreen(kScreen, 32, 8));
    fs::create_directories(dir.path() / "in/sub");
    fs::create_directories(dir.path() / "out");
    dir.Write("in/TITRE.WIN", window);
    dir.Write("in/TITRE.SCR", kScreen);
    dir.Write("in/sub/small.Win", window);
    dir.Write("in/sub/notes.txt", Bytes{'h', 'i'});
    std::string image = dir.Write("in/game.dsk", DiskImageOf({{0, "TITRE.WIN", window},
                                                              {0, "TITRE.SCR", kScreen},
                                                              {4, "TITRE.WIN", window},
                                                              {0, "TITRE.BIN", window}}));
    ToolRun run = RunTool({"-r", "--out-dir", dir.File("out"), dir.File("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> outputs;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "out"))
        if (entry.is_regular_file())
            outputs.push_back(fs::relative(entry.path(), dir.path() / "out").string());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"TITRE.WIN.png", "TITRE.png",
                                                 "game/4/TITRE.WIN.png", "game/TITRE.WIN.png",
                                                 "game/TITRE.png", "sub/small.Win.png"}));
    // IMAGE/U/NAME.WIN names one window, and so does a loose one.
    fs::remove_all(dir.path() / "out");
    fs::create_directories(dir.path() / "out");
    run = RunTool({"--out-dir", dir.File("out"), image + "/4/TITRE.WIN", dir.File("in/TITRE.WIN")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir.File("out/4/TITRE.WIN.png")));
    EXPECT_TRUE(fs::exists(dir.File("out/TITRE.WIN.png")));
}

// --info tells each file's kind, a window's size and every palette file in
// use; --list marks window files as it marks screens.
TEST(RenderWindowTest, InfoAndListTellWindowsAndPlusPalettes) {
    TempDir dir;
    std::string window = dir.Write("title.win", OnDisk(WindowOfScreen(kScreen, 13, 20)));
    std::string palette = dir.Write("title.pal", FixturePalette(0));
    std::string kit = dir.Write("title.kit", kPlusPalette);
    std::string screen = dir.Write("shot.scr", EncodeScreenBlocks(kScreen, 4096));
    std::string shortKit = dir.Write("shot.kit", Bytes(20, 0));
    std::string refused = dir.Write("bad.win", WindowBody(WindowRows(8, 2), 8, 3));
    ToolRun run = RunTool({"--info", window, screen, refused});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(Json::parse(lines[0]), (Json{{"file", window},
                                           {"size", 128 + 128},
                                           {"header", true},
                                           {"body", "raw"},
                                           {"palette", palette},
                                           {"mode", 0},
                                           {"kind", "window"},
                                           {"width", 13},
                                           {"height", 20},
                                           {"plus_palette", kit},
                                           {"mode_from", "palette"},
                                           {"colours_from", "plus_palette"},
                                           {"version", 1}}));
    EXPECT_EQ(
        Json::parse(lines[1]),
        (Json{{"file", screen},
              {"size", EncodeScreenBlocks(kScreen, 4096).size()},
              {"header", false},
              {"body", "compressed"},
              {"palette", nullptr},
              {"mode", 1},
              {"kind", "screen"},
              {"width", 640},
              {"height", 200},
              {"plus_palette", nullptr},
              {"plus_palette_error", "too short for the 16 colours of a Plus palette (20 bytes)"},
              {"mode_from", "built-in"},
              {"colours_from", "built-in"},
              {"version", 1}}));
    EXPECT_EQ(Json::parse(lines[2]),
              (Json{{"file", refused},
                    {"error", "the trailer gives 8 x 3, 8 bytes, but the file holds 7"},
                    {"version", 1}}));

    std::string image = dir.Write("game.dsk", DiskImageOf({{0, "TITLE.WIN", OnDisk(Bytes(7))},
                                                           {0, "SHOT.SCR", kScreen},
                                                           {0, "TITLE.KIT", kPlusPalette}}));
    run = RunTool({"--list", image});
    ASSERT_EQ(run.status, 0) << run.err;
    lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    const bool marks[3][2] = {{false, true}, {true, false}, {false, false}};
    for (size_t i = 0; i < 3; ++i) {
        Json file = Json::parse(lines[i]);
        EXPECT_EQ(file["screen"], marks[i][0]) << file["name"];
        EXPECT_EQ(file["window"], marks[i][1]) << file["name"];
    }
}

// The thumbnail of `bytes` that the thumbnail provider draws.
RgbPicture ProviderThumbnail(const Bytes& bytes, int32_t side) {
    RgbPicture picture{0, 0, {}};
    EXPECT_TRUE(MakeFileThumbnail(bytes.data(), bytes.size(), side, &picture));
    return picture;
}

// Checks that the command's --thumbnail of `input` is `width` x `height` and
// the picture `expected`.
void ExpectThumbnail(const std::string& input, uint32_t width, uint32_t height,
                     const RgbPicture& expected, const std::string& output) {
    ToolRun run = RunTool({"--thumbnail", "64", input, output});
    ASSERT_EQ(run.status, 0) << run.err;
    RgbPng png = ReadRgb(output);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(int32_t(png.width), expected.width);
    EXPECT_EQ(int32_t(png.height), expected.height);
    EXPECT_TRUE(png.pixels == expected.pixels);
}

// A window's thumbnail is in its own shape, W : 2H, its longer side the one
// asked for, and the thumbnail provider draws the same from the bytes alone.
TEST(RenderWindowTest, WindowThumbnailsInTheirShapeAsTheProviderDrawsThem) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {"wide.win", OnDisk(WindowOfScreen(kScreen, 160, 50)), 64, 40},
        {"tall.WIN", EncodeScreenBlocks(WindowOfScreen(kScreen, 16, 100), 4096), 5, 64},
        // As large as a screen, which the screen check would take too.
        {"whole.win", WindowOfScreen(kScreen, 640, 200), 64, 40},
        {"screen.scr", kScreen, 64, 40},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectThumbnail(dir.Write(c.name, c.bytes), c.width, c.height,
                        ProviderThumbnail(c.bytes, 64), dir.File("out.png"));
    }
}

// A disk image's thumbnail is its first readable screen file, else its first
// readable window file, with their palette and Plus palette files; the
// provider takes the same.
TEST(RenderWindowTest, DiskThumbnailIsItsFirstScreenElseItsFirstWindow) {
    Bytes first = OnDisk(WindowOfScreen(kScreen, 160, 50));
    Bytes second = OnDisk(WindowOfScreen(kScreen, 80, 100));
    const TestFile kit{0, "SECOND.KIT", kPlusPalette};
    const TestFile palette{0, "SECOND.PAL", FixturePalette(0)};
    DiskLayout broken = FormattedDisk(TestFormat::kData, true, 1);
    std::vector<int> blocks =
        WriteFiles(&broken, TestFormat::kData,
                   {{0, "FIRST.WIN", first}, {0, "SECOND.WIN", second}, palette, kit});
    FileSystemSector(&broken, TestFormat::kData, size_t(2 * blocks[0]))->data.clear();
    struct Case {
        const char* name;
        Bytes image;
        const char* chosen;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {"only-windows",
         DiskImageOf({{0, "README.TXT", Bytes(300, 'a')},
                      {0, "FIRST.WIN", first},
                      {0, "SECOND.WIN", second}}),
         "FIRST.WIN", 64, 40},
        {"first-window-unreadable", WriteDiskImage(broken), "SECOND.WIN", 26, 64},
        {"window-before-screen", DiskImageOf({{0, "FIRST.WIN", first}, {0, "SHOT.SCR", kScreen}}),
         "SHOT.SCR", 64, 40},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string image = dir.Write(std::string(c.name) + ".dsk", c.image);
        RgbPicture provider = ProviderThumbnail(c.image, 64);
        ExpectThumbnail(image, c.width, c.height, provider, dir.File("disk.png"));
        ExpectThumbnail(image + "/" + c.chosen, c.width, c.height, provider, dir.File("file.png"));
    }
}

}  // namespace
