// The render command on disk images made here: every picture it writes from a
// file of an image must be byte for byte the one it writes from the same bytes
// as loose files, and what cannot be read is reported by IMAGE/NAME.EXT.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

// The sample disk's files, and a screen of user 3, who has a palette file of
// its own under the same name as a screen of user 0 that has none.
std::vector<TestFile> DiskFiles() {
    std::vector<TestFile> files = SampleDiskFiles();
    files.push_back({3, "RAW.SCR", RunScreen()});
    return files;
}

Bytes ImageOf(TestFormat format, bool extended, int sides, const std::vector<TestFile>& files) {
    DiskLayout layout = FormattedDisk(format, extended, sides);
    WriteFiles(&layout, format, files);
    return WriteDiskImage(layout);
}

// Writes `files` as loose files, as they are stored: user U's in the folder
// "U" below `dir` (user 0's in `dir` itself), a palette file "NAME.pal" as the
// loose screen file's palette file is named. Returns the path of each loose
// file by its name on the image ("NAME.EXT", or "U/NAME.EXT" for user U).
std::map<std::string, std::string> WriteLoose(const TempDir& dir, const std::string& folder,
                                              const std::vector<TestFile>& files) {
    std::map<std::string, std::string> paths;
    for (const TestFile& file : files) {
        if (file.deleted) continue;
        std::string place = folder;
        if (file.user != 0) place.append("/").append(std::to_string(file.user));
        fs::create_directories(dir.path() / place);
        std::string name = file.name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".PAL")
            name = name.substr(0, name.size() - 4) + ".pal";
        std::string key = (file.user == 0 ? "" : std::to_string(file.user) + "/") + file.name;
        paths[key] = dir.Write(place + "/" + name, StoredBytes(file.bytes));
    }
    return paths;
}

std::string Contents(const std::string& path) {
    Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The screen files of DiskFiles() that an image gives, in the order of their
// first directory entries, and where their pictures go: the deleted OLD.SCR
// and the screen under a .BIN name are not among them.
const std::vector<std::pair<std::string, std::string>> kScreens = {
    {"PICTURE.SCR", "game/PICTURE.png"},
    {"RAW.SCR", "game/RAW.png"},
    {"PACKED.SCR", "game/PACKED.png"},
    {"3/RAW.SCR", "game/3/RAW.png"},
};

TEST(RenderDiskTest, EveryScreenIsThePictureOfTheSameBytesAsLooseFiles) {
    const std::vector<TestFile> files = DiskFiles();
    for (const DiskVariant& v : kDiskVariants) {
        SCOPED_TRACE(v.name);
        TempDir dir;
        std::string image = dir.Write("game.dsk", ImageOf(v.format, v.extended, v.sides, files));
        std::map<std::string, std::string> loose = WriteLoose(dir, "loose", files);
        fs::create_directory(dir.path() / "out");
        fs::create_directory(dir.path() / "expected");

        ToolRun run = RunTool({"--jobs", "3", "--out-dir", dir.File("out"), image});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "4 written, 0 failed\n");
        std::map<std::string, std::string> written = Snapshot(dir.path() / "out");
        EXPECT_EQ(written.size(), kScreens.size());

        for (size_t i = 0; i < kScreens.size(); ++i) {
            const auto& [name, output] = kScreens[i];
            SCOPED_TRACE(name);
            std::string expected = dir.File("expected/" + std::to_string(i) + ".png");
            ToolRun alone = RunTool({loose.at(name), expected});
            ASSERT_EQ(alone.status, 0) << alone.err;
            ASSERT_EQ(written.count(output), 1u);
            EXPECT_TRUE(written.at(output) == Contents(expected)) << output;
        }
    }
}

TEST(RenderDiskTest, OneFileNamedOnTheImage) {
    struct Case {
        const char* name;
        std::string inside;  // after IMAGE/
        std::string loose;   // the same file loose, as "U/NAME.EXT"
    };
    const std::vector<TestFile> files = DiskFiles();
    TempDir dir;
    std::string image = dir.Write("game.dsk", ImageOf(TestFormat::kData, true, 1, files));
    std::map<std::string, std::string> loose = WriteLoose(dir, "loose", files);
    const Case cases[] = {
        {"ScreenUnderAnotherName", "PLAN1.BIN", "PLAN1.BIN"},
        {"ScreenWithItsPalette", "PICTURE.SCR", "PICTURE.SCR"},
        {"OtherUsersScreenAndPalette", "3/RAW.SCR", "3/RAW.SCR"},
        {"NameInAnyCase", "packed.scr", "PACKED.SCR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output = dir.File(std::string(c.name) + ".png");
        std::string expected = dir.File(std::string(c.name) + "-loose.png");
        ToolRun run = RunTool({"--size", "320x200", image + "/" + c.inside, output});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ASSERT_EQ(RunTool({"--size", "320x200", loose.at(c.loose), expected}).status, 0);
        EXPECT_TRUE(Contents(output) == Contents(expected));
    }

    // With --out-dir a named file goes to NAME.png, or U/NAME.png.
    fs::create_directory(dir.path() / "out");
    ToolRun run =
        RunTool({"--out-dir", dir.File("out"), image + "/PLAN1.BIN", image + "/3/RAW.SCR"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> written = Snapshot(dir.path() / "out");
    EXPECT_EQ(written.count("PLAN1.png"), 1u);
    EXPECT_EQ(written.count("3/RAW.png"), 1u);
    EXPECT_EQ(written.size(), 2u);

    // A loose file of the same output is the second one's error, as between
    // loose files.
    fs::create_directory(dir.path() / "clash");
    run =
        RunTool({"--out-dir", dir.File("clash"), image + "/PICTURE.SCR", loose.at("PICTURE.SCR")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvel-render: " + loose.at("PICTURE.SCR") + ": same output name as " +
                           image + "/PICTURE.SCR (" + dir.File("clash") + "/PICTURE.png)\n");
    EXPECT_EQ(Snapshot(dir.path() / "clash").size(), 1u);
}

TEST(RenderDiskTest, WhatCannotBeReadIsNamedAndTheRestIsWritten) {
    // RAW.SCR loses a sector; PICTURE.PAL another, so PICTURE.SCR is drawn
    // in the built-in palette, as beside a palette file that cannot be read.
    const std::vector<TestFile> files = DiskFiles();
    DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1);
    std::vector<int> firstBlocks = WriteFiles(&layout, TestFormat::kData, files);
    auto remove = [&](const std::string& name, int block) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].name != name || files[i].user != 0) continue;
            SectorLayout* sector =
                FileSystemSector(&layout, TestFormat::kData, size_t(firstBlocks[i] + block) * 2);
            ASSERT_NE(sector, nullptr);
            sector->id = 0x01;  // no longer the sector the file system looks for
        }
    };
    remove("RAW.SCR", 5);
    remove("PICTURE.PAL", 0);
    TempDir dir;
    std::string image = dir.Write("game.dsk", WriteDiskImage(layout));
    std::string out = dir.File("out");
    fs::create_directory(out);

    ToolRun run = RunTool({"--out-dir", out, image});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    // "sector &XX of track N is missing", for each.
    auto reason = [](const std::string& line, const std::string& start, const std::string& end) {
        if (line.rfind(start, 0) != 0 || line.size() < start.size() + end.size() ||
            line.compare(line.size() - end.size(), end.size(), end) != 0)
            return std::string("(not as expected)");
        return line.substr(start.size(), line.size() - start.size() - end.size());
    };
    std::string paletteReason = reason(
        errors[0],
        "quorvel-render: warning: " + image + "/PICTURE.PAL: ", "; the built-in palette is used");
    std::string screenReason = reason(errors[1], "quorvel-render: " + image + "/RAW.SCR: ", "");
    for (const std::string& why : {paletteReason, screenReason}) {
        EXPECT_EQ(why.rfind("sector &", 0), 0u) << run.err;
        EXPECT_NE(why.find(" is missing"), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out, "3 written, 1 failed\n");
    std::map<std::string, std::string> written = Snapshot(out);
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(written.count("game/RAW.png"), 0u);

    std::map<std::string, std::string> loose = WriteLoose(dir, "loose", {files[0]});
    std::string expected = dir.File("picture.png");
    ASSERT_EQ(RunTool({loose.at("PICTURE.SCR"), expected}).status, 0);
    EXPECT_TRUE(written.at("game/PICTURE.png") == Contents(expected));

    // --info says the same, by the same names.
    ToolRun info = RunTool({"--info", image});
    EXPECT_EQ(info.status, 1);
    std::vector<std::string> lines = Lines(info.out);
    ASSERT_EQ(lines.size(), 4u) << info.out;
    nlohmann::json picture = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(picture["file"], image + "/PICTURE.SCR");
    EXPECT_TRUE(picture["palette"].is_null());
    EXPECT_EQ(picture["palette_error"], paletteReason);
    nlohmann::json raw = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(raw["file"], image + "/RAW.SCR");
    EXPECT_EQ(raw["error"], screenReason);
}

TEST(RenderDiskTest, InfoOnImagesAndOnFilesInsideMatchesTheLooseFiles) {
    const std::vector<TestFile> files = DiskFiles();
    TempDir dir;
    std::string image = dir.Write("game.dsk", ImageOf(TestFormat::kSystem, false, 1, files));
    std::map<std::string, std::string> loose = WriteLoose(dir, "loose", files);

    ToolRun run = RunTool({"--info", image, image + "/PLAN1.BIN"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    std::vector<std::string> names = {"PICTURE.SCR", "RAW.SCR", "PACKED.SCR", "3/RAW.SCR",
                                      "PLAN1.BIN"};
    ASSERT_EQ(lines.size(), names.size()) << run.out;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ToolRun alone = RunTool({"--info", loose.at(names[i])});
        ASSERT_EQ(alone.status, 0) << alone.err;
        nlohmann::json fromDisk = nlohmann::json::parse(lines[i]);
        nlohmann::json fromFile = nlohmann::json::parse(alone.out);
        EXPECT_EQ(fromDisk["file"], image + "/" + names[i]);
        // The palette is the file on the same disk, by its name there.
        if (fromFile["palette"].is_null()) {
            EXPECT_TRUE(fromDisk["palette"].is_null());
        } else {
            std::string stem = names[i].substr(0, names[i].size() - 4);
            EXPECT_EQ(fromDisk["palette"], image + "/" + stem + ".PAL");
        }
        for (const char* member : {"file", "palette"}) {
            fromDisk.erase(member);
            fromFile.erase(member);
        }
        EXPECT_EQ(fromDisk, fromFile);
    }
}

TEST(RenderDiskTest, RecursiveSearchDescendsIntoDiskImagesConfirmedByTheirSignature) {
    const std::vector<TestFile> files = DiskFiles();
    TempDir dir;
    Bytes disk = ImageOf(TestFormat::kData, true, 1, files);
    fs::create_directories(dir.path() / "in" / "sub");
    dir.Write("in/a.scr", MarkedScreen());
    dir.Write("in/sub/game.dsk", disk);
    dir.Write("in/sub/OTHER.DSK", ImageOf(TestFormat::kSystem, false, 1, {files[0]}));
    dir.Write("in/notes.dsk", MarkedScreen());  // no signature: no image
    dir.Write("in/disk.img", disk);             // not found by its name
    std::string out = dir.File("out");
    fs::create_directory(out);

    ToolRun run = RunTool({"--recursive", "--out-dir", out, dir.File("in")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::map<std::string, std::string> written = Snapshot(out);
    std::vector<std::string> outputs;
    for (const auto& [name, contents] : written) outputs.push_back(name);
    EXPECT_EQ(outputs, (std::vector<std::string>{"a.png", "sub/OTHER/PICTURE.png",
                                                 "sub/game/3/RAW.png", "sub/game/PACKED.png",
                                                 "sub/game/PICTURE.png", "sub/game/RAW.png"}));

    // Named among the inputs, an image is known by its signature whatever its
    // name, and a file named .dsk without one is a screen file.
    fs::create_directory(dir.File("named"));
    run = RunTool(
        {"--out-dir", dir.File("named"), dir.File("in/disk.img"), dir.File("in/notes.dsk")});
    ASSERT_EQ(run.status, 0) << run.err;
    written = Snapshot(dir.File("named"));
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(written.count("disk/PICTURE.png"), 1u);
    EXPECT_EQ(written.count("notes.png"), 1u);
}

TEST(RenderDiskTest, ThumbnailOfTheFirstReadableScreenFile) {
    const std::vector<TestFile> files = DiskFiles();
    TempDir dir;
    std::string image = dir.Write("game.dsk", ImageOf(TestFormat::kData, false, 1, files));
    std::map<std::string, std::string> loose = WriteLoose(dir, "loose", files);
    std::string thumbnail = dir.File("thumbnail.png");
    std::string expected = dir.File("expected.png");
    ToolRun run = RunTool({"--thumbnail", "128", image, thumbnail});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(RunTool({"--thumbnail", "128", loose.at("PICTURE.SCR"), expected}).status, 0);
    EXPECT_TRUE(Contents(thumbnail) == Contents(expected));

    // The first screen file by its first directory entry, not by its name.
    std::vector<TestFile> reordered = {files[3], files[0], files[1]};  // RAW, PICTURE, its palette
    std::string second = dir.Write("second.dsk", ImageOf(TestFormat::kData, true, 1, reordered));
    ASSERT_EQ(RunTool({"--thumbnail", "128", second, thumbnail}).status, 0);
    ASSERT_EQ(RunTool({"--thumbnail", "128", loose.at("RAW.SCR"), expected}).status, 0);
    EXPECT_TRUE(Contents(thumbnail) == Contents(expected));

    // The first readable one: a sector of PICTURE.SCR's is not found (its ID
    // field names another cylinder), so RAW.SCR is taken; with no other
    // screen file, PICTURE.SCR fails with its reason.
    for (bool others : {true, false}) {
        std::vector<TestFile> kept = others ? files : std::vector<TestFile>{files[0], files[1]};
        DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1);
        int block = WriteFiles(&layout, TestFormat::kData, kept)[0];
        FileSystemSector(&layout, TestFormat::kData, size_t(block) * 2 + 5)->cylinder = 41;
        std::string broken = dir.Write("broken.dsk", WriteDiskImage(layout));
        run = RunTool({"--thumbnail", "128", broken, thumbnail});
        if (!others) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "quorvel-render: " + broken +
                                   "/PICTURE.SCR: sector &C1 of track 1 is missing\n");
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(RunTool({"--thumbnail", "128", loose.at("RAW.SCR"), expected}).status, 0);
        EXPECT_TRUE(Contents(thumbnail) == Contents(expected));
    }

    std::string empty =
        dir.Write("empty.dsk", ImageOf(TestFormat::kData, true, 1, {files[1], files[7]}));
    std::string none = dir.File("none.png");
    run = RunTool({"--thumbnail", "128", empty, none});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorvel-render: " + empty + ": no screen or window files on the disk image\n");
    EXPECT_FALSE(fs::exists(none));
}

// Screens under other names, known by their disk headers: a backup whose
// header still names SCR (here loaded elsewhere, so that the name alone
// tells), and the video memory saved at &C000 as NAME.BIN or with no
// extension. Each is drawn as a screen file of its own name, in pictures,
// thumbnails, --info and --list; a file loaded elsewhere is none.
TEST(RenderDiskTest, ScreensUnderOtherNamesAreFoundByTheirHeaders) {
    Bytes screen = SampleScreenImage();
    Bytes marked = MarkedScreen();
    const std::vector<TestFile> files = {
        {0, "CODE.BIN", Concat(DiskHeaderFor("CODE    BIN", 2, 0x4000, 0x4000, 0x4000), marked)},
        {0, "SHOT.BAK", Concat(DiskHeaderFor("SHOT    SCR", 2, 0x4000, 0x4000, 0), screen)},
        {0, "SHOT.PAL", FixturePalette(0)},
        {0, "PLAN.BIN", HeaderedScreen("PLAN    BIN", marked)},
        {2, "TITLE",
         Concat(DiskHeaderFor("TITLE", 2, 0xC000, 0x3F00, 0),
                Bytes(marked.begin(), marked.end() - 256))},
    };
    TempDir dir;
    std::string image = dir.Write("game.dsk", ImageOf(TestFormat::kData, true, 1, files));
    std::map<std::string, std::string> loose = WriteLoose(dir, "loose", files);
    const std::vector<std::pair<std::string, std::string>> screens = {
        {"SHOT.BAK", "game/SHOT.BAK.png"},
        {"PLAN.BIN", "game/PLAN.BIN.png"},
        {"2/TITLE", "game/2/TITLE.png"},
    };

    fs::create_directory(dir.path() / "out");
    ToolRun run = RunTool({"--out-dir", dir.File("out"), image});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 written, 0 failed\n");
    std::map<std::string, std::string> written = Snapshot(dir.path() / "out");
    EXPECT_EQ(written.size(), screens.size());
    for (const auto& [name, output] : screens) {
        SCOPED_TRACE(name);
        // As the same bytes loose, with the palette file beside SHOT.BAK.
        std::string expected = dir.File("expected.png");
        ASSERT_EQ(RunTool({loose.at(name), expected}).status, 0);
        ASSERT_EQ(written.count(output), 1u);
        EXPECT_TRUE(written.at(output) == Contents(expected));
    }

    // The disk's thumbnail is the first of them.
    std::string thumbnail = dir.File("thumbnail.png");
    std::string expected = dir.File("expected.png");
    ASSERT_EQ(RunTool({"--thumbnail", "96", image, thumbnail}).status, 0);
    ASSERT_EQ(RunTool({"--thumbnail", "96", loose.at("SHOT.BAK"), expected}).status, 0);
    EXPECT_TRUE(Contents(thumbnail) == Contents(expected));

    run = RunTool({"--info", image});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), screens.size()) << run.out;
    for (size_t i = 0; i < screens.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i])["file"], image + "/" + screens[i].first);

    run = RunTool({"--list", image});
    ASSERT_EQ(run.status, 0) << run.err;
    lines = Lines(run.out);
    ASSERT_EQ(lines.size(), files.size()) << run.out;
    const bool isScreen[] = {false, true, false, true, true};
    for (size_t i = 0; i < files.size(); ++i) {
        nlohmann::json listed = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(listed["screen"], isScreen[i]) << files[i].name;
        EXPECT_EQ(listed["window"], false) << files[i].name;
    }
}

TEST(RenderDiskTest, ImagesAndNamesThatDoNotGiveAFile) {
    struct Case {
        const char* name;
        std::string argument;  // in the folder below
        std::string message;   // after "quorvel-render: " and the folder's path
    };
    TempDir dir;
    dir.Write("game.dsk", ImageOf(TestFormat::kData, true, 1, DiskFiles()));
    Bytes unknown = ImageOf(TestFormat::kData, true, 1, {});
    unknown[0x100 + 0x18 + 2] = 0x01;  // the first sector ID of track 0: no known format
    dir.Write("unknown.dsk", unknown);
    dir.Write("short.dsk", Bytes{'M', 'V', ' ', '-', ' ', 'C', 'P', 'C'});
    const std::string root = dir.path().string() + "/";
    const Case cases[] = {
        {"NoSuchFileOnTheImage", "game.dsk/NOPE.SCR", "game.dsk/NOPE.SCR: not on the disk image"},
        {"NoSuchUser", "game.dsk/16/RAW.SCR", "game.dsk/16/RAW.SCR: not on the disk image"},
        {"DeletedFile", "game.dsk/OLD.SCR", "game.dsk/OLD.SCR: not on the disk image"},
        {"FileSystemNotRecognised", "unknown.dsk",
         "unknown.dsk: the file system is not recognised: the first sector ID is &01"},
        {"FileOfAnUnrecognisedImage", "unknown.dsk/A.SCR",
         "unknown.dsk: the file system is not recognised: the first sector ID is &01"},
        {"TruncatedImage", "short.dsk", "short.dsk: the disk information block is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before = Snapshot(dir.path());
        ToolRun run = RunTool({root + c.argument, root + "out.png"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + root + c.message + "\n");
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
    // No output replaces the image.
    ToolRun run = RunTool({root + "game.dsk", root + "game.dsk"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("would replace the disk image"), std::string::npos) << run.err;
}

// A file whose name is blank would give a hidden output (".png"): it is named
// by its directory entry instead, "_N" from entry 0, a window keeping its
// extension.
TEST(RenderDiskTest, ABlankNameIsNamedByItsDirectoryEntry) {
    TempDir dir;
    std::string image =
        dir.Write("game.dsk", DiskImageOf({{0, "A.SCR", MarkedScreen()},
                                           {0, ".SCR", RunScreen()},
                                           {2, ".WIN", OnDisk(SampleWindowBody(16, 2))}}));
    std::string out = dir.File("out");
    ToolRun run = RunTool({"--quiet", "--out-dir", out, image});
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> written = Snapshot(out);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"game/2/_2.WIN.png", "game/A.png", "game/_1.png"}));
}

TEST(RenderDiskTest, ListGivesEveryFileOfEachImage) {
    const std::vector<TestFile> files = DiskFiles();
    TempDir dir;
    std::string image = dir.Write("game.dsk", ImageOf(TestFormat::kSystem, true, 2, files));
    ToolRun run = RunTool({"--list", image});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), files.size() - 1) << run.out;  // all but the deleted file
    nlohmann::json picture = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(picture, nlohmann::json::parse(R"({"image": ")" + image +
                                             R"(", "user": 0, "name": "PICTURE.SCR",
        "size": 16512, "header": {"type": 2, "load": 49152, "length": 16384, "exec": 49152},
        "screen": true, "window": false, "kind": "screen", "version": 1})"));
    nlohmann::json last = nlohmann::json::parse(lines.back());
    EXPECT_EQ(last["user"], 3);
    EXPECT_EQ(last["name"], "RAW.SCR");
    EXPECT_TRUE(last["header"].is_null());

    // An image that is none, then a good one: one error object, and status 1.
    std::string notImage = dir.Write("notes.dsk", MarkedScreen());
    run = RunTool({"--list", notImage, image});
    EXPECT_EQ(run.status, 1);
    lines = Lines(run.out);
    ASSERT_EQ(lines.size(), files.size()) << run.out;
    EXPECT_EQ(nlohmann::json::parse(lines[0]),
              nlohmann::json::parse(R"({"image": ")" + notImage +
                                    R"(", "error": "not a disk image", "version": 1})"));
}

}  // namespace
