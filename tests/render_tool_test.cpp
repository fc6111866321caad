// The render command, run as a program on screen files made here; its PNG
// files are read back and compared pixel by pixel and colour by colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"
#include "qpv_version.h"
#include "render/picture_scale.h"
#include "tests/support/png_read.h"

namespace fs = std::filesystem;

namespace {

// Expected pictures are 640 x 200 in every mode. Each screen byte covers 8 pixels across, so a
// line is 80 bytes; the modes differ in how many of those 8 pixels share a pen.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 200;

// A picture of pens, top row first.
typedef std::vector<uint8_t> Pens;

// Writes consecutive pens into the row-by-row picture. At x = 632, y = 199 the first index is 199
// * 640 + 632 = 127992, and 8 pens end at 127999, the last pixel. The bounds are not checked, so
// the caller must keep the run inside.
void SetPens(Pens* picture, uint32_t x, uint32_t y, const std::vector<int>& pens) {
    for (size_t i = 0; i < pens.size(); ++i) (*picture)[y * kWidth + x + i] = uint8_t(pens[i]);
}

// MarkedScreen drawn in `mode`.
Pens MarkedPicture(int mode) {
    // Everything not set below stays pen 0, so the comparison also catches pixels drawn where the
    // screen has nothing.
    Pens picture(kWidth * kHeight, 0);
    SetPens(&picture, 0, 0, kMarkedFirstPens[mode]);
    SetPens(&picture, 0, 1, kMarkedLine1Pens[mode]);
    SetPens(&picture, kWidth - 8, kHeight - 1, kMarkedLastPens[mode]);
    return picture;
}

// RunScreen drawn in `mode`: its bytes are all 0xF0, as on line 1 of
// MarkedScreen.
Pens RunPicture(int mode) {
    Pens picture(kWidth * kHeight, 0);
    const std::vector<int>& bytePens = kMarkedLine1Pens[mode];
    for (uint32_t x = 0; x < kWidth; x += 8) {
        for (uint32_t y : {0u, 8u, 16u}) SetPens(&picture, x, y, bytePens);
        if (x < 16 * 8) SetPens(&picture, x, 24, bytePens);
    }
    return picture;
}

// Taking the array by reference fixes its length at 16, so a shorter table does not compile. A
// vector is returned because it can be compared and printed whole.
std::vector<Rgb> Colours(const Rgb (&table)[16]) { return std::vector<Rgb>(table, table + 16); }

// Reads the PNG at `path` and checks that it is the 640 x 200 indexed picture
// `pens` with the 16 `colours`.
void ExpectPicture(const std::string& path, const Pens& pens, const std::vector<Rgb>& colours) {
    IndexedPng png;
    std::string error;
    // An ASSERT leaves this helper only; the test that called it goes on with its next statement.
    ASSERT_EQ(ReadIndexedPng(path.c_str(), &png, &error), 1) << path << ": " << error;
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);
    EXPECT_EQ(png.bitDepth, 4);
    std::vector<Rgb> palette;
    for (const PngColour& c : png.palette) palette.push_back(Rgb{c.red, c.green, c.blue});
    EXPECT_EQ(palette, colours);
    // Must hold before the loop, which indexes both pictures with the same i.
    ASSERT_EQ(png.pixels.size(), pens.size());
    size_t differences = 0;
    for (size_t i = 0; i < pens.size(); ++i) {
        if (png.pixels[i] == pens[i]) continue;
        // Only the first five differences are described, so a wholly wrong picture does not
        // produce 128000 messages; all are counted for the check at the end.
        if (++differences <= 5)
            ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << ") is pen "
                          << int(png.pixels[i]) << ", not " << int(pens[i]);
    }
    EXPECT_EQ(differences, 0u);
}

// Each case gives the options and screen of one run and the pens and colours its PNG must have.
// The palette file, where one is used, decides both the colours and the mode.
TEST(RenderToolTest, WritesThePictureTheViewerShows) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* screen;  // a file of the folder below
        Pens pens;
        std::vector<Rgb> colours;
    };
    TempDir dir;
    dir.Write("PIC.SCR", MarkedScreen());
    dir.Write("RUN.SCR", RunScreen());
    // The file has a disk header before the palette, and its name differs from RUN.SCR in the case
    // of the extension. It makes the run mode 0 without any option.
    dir.Write("RUN.pal", Concat(DiskHeader("RUN     PAL"), FixturePalette(0)));
    dir.Write("EMPTY.SCR", Bytes{});
    // A valid palette beside an empty screen: the case below expects the built-in colours all the
    // same, and no warning.
    dir.Write("EMPTY.pal", FixturePalette(0));
    const Case cases[] = {
        {"RawFileInTheBuiltInPalettesMode1",
         {},
         "PIC.SCR",
         MarkedPicture(1),
         Colours(kBuiltInColours)},
        {"ModeCommandWithBuiltInPaletteMode2",
         {"--mode", "2"},
         "PIC.SCR",
         MarkedPicture(2),
         Colours(kBuiltInColours)},
        {"ModeCommandWithBuiltInPaletteMode0",
         {"--mode", "0"},
         "PIC.SCR",
         MarkedPicture(0),
         Colours(kBuiltInColours)},
        {"CompressedFileInItsPaletteFilesMode0",
         {},
         "RUN.SCR",
         RunPicture(0),
         Colours(kFixtureColours)},
        {"EmptyFileIsPen0InTheBuiltInPalette",
         {},
         "EMPTY.SCR",
         Pens(kWidth * kHeight, 0),
         Colours(kBuiltInColours)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output = dir.File(std::string(c.name) + ".png");
        std::vector<std::string> arguments = c.options;
        arguments.push_back(dir.File(c.screen));
        arguments.push_back(output);
        ToolRun run = RunTool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // Success is silent: neither a warning nor a summary may appear on standard error for a
        // single picture.
        EXPECT_EQ(run.err, "");
        ExpectPicture(output, c.pens, c.colours);
    }
}

// Four inputs give two pictures. The missing file fails on its own, and other/A.SCR fails because
// its output name A.png is already claimed by the first input.
TEST(RenderToolTest, OutDirGoesOnPastFailuresAndWritesEachFilesOwnPicture) {
    TempDir dir;
    fs::create_directory(dir.path() / "other");
    fs::create_directory(dir.path() / "out");
    std::string first = dir.Write("A.SCR", MarkedScreen());
    std::string missing = dir.File("MISSING.SCR");
    std::string second = dir.Write("B.scr", RunScreen());  // drawn after a failed open
    std::string sameName = dir.Write("other/A.SCR", RunScreen());
    std::string out = dir.File("out");

    ToolRun run = RunTool({"--mode", "2", "--out-dir", out, first, missing, second, sameName});
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> errors = Lines(run.err);
    // The errors come in the order of the inputs, one line each.
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_EQ(errors[0], "quorvel-render: " + missing + ": No such file or directory");
    EXPECT_NE(errors[1].find(sameName + ": same output name as " + first), std::string::npos)
        << errors[1];

    std::map<std::string, std::string> written = Snapshot(out);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.count("A.png"), 1u);
    EXPECT_EQ(written.count("B.png"), 1u);
    // The two A.SCR files differ in content, so this also proves that A.png is the first input's
    // picture and was not overwritten by the later one.
    ExpectPicture(out + "/A.png", MarkedPicture(2), Colours(kBuiltInColours));
    ExpectPicture(out + "/B.png", RunPicture(2), Colours(kBuiltInColours));
}

TEST(RenderToolTest, AFailureSaysWhyAndLeavesTheOutputAsItWas) {
    struct Case {
        const char* name;
        const char* screen;  // in the folder below
        const char* output;
        std::string message;  // after "quorvel-render: " and the folder's path
    };
    TempDir dir;
    dir.Write("PIC.SCR", MarkedScreen());
    dir.Write("out.png", EarlierPicture());
    fs::create_directory(dir.path() / "folder.scr");
    fs::create_directory(dir.path() / "folder.png");
    std::string locked = dir.Write("LOCKED.SCR", MarkedScreen());
    fs::permissions(locked, fs::perms::none);
    bool privileged = geteuid() == 0;  // reads past any permission

    const std::string root = dir.path().string() + "/";
    std::vector<Case> cases = {
        {"MissingScreenFile", "MISSING.SCR", "out.png", "MISSING.SCR: No such file or directory"},
        {"ScreenFileIsAFolder", "folder.scr", "out.png",
         "folder.scr: a folder: use --recursive (-r) with --out-dir"},
        {"OutputInMissingFolder", "PIC.SCR", "nowhere/out.png",
         "nowhere/out.png: cannot write: No such file or directory"},
        {"OutputIsAFolder", "PIC.SCR", "folder.png", "folder.png: cannot write: Is a directory"},
        {"OutputIsTheScreenFile", "PIC.SCR", "PIC.SCR",
         "PIC.SCR: would replace the screen file " + root + "PIC.SCR"},
    };
    if (!privileged)
        cases.push_back({"ScreenFileUnreadable", "LOCKED.SCR", "out.png",
                         "LOCKED.SCR: cannot be read: Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before = Snapshot(dir.path());
        ToolRun run = RunTool({root + c.screen, root + c.output});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + root + c.message + "\n");
        EXPECT_EQ(Snapshot(dir.path()), before);  // no new, partial or replaced file
    }
}

TEST(RenderToolTest, HelpAndWrongCommandLines) {
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quorvel-render [OPTION]... INPUT OUTPUT.png\n", 0), 0u)
        << help.out;
    EXPECT_EQ(help.err, "");

    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    std::string output = dir.File("out.png");
    const std::vector<std::string> wrong[] = {
        {"--mode", "3", screen, output},   {"--mode", "12", screen, output},
        {screen, output, "--mode"},        {screen},
        {screen, output, output},          {"--out-dir", dir.path().string()},
        {"--colour", screen, output},      {"--list"},
        {"--list", "--recursive", screen},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        SCOPED_TRACE(arguments[0] + " ... (" + std::to_string(arguments.size()) + " arguments)");
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;  // the fault, then where help is
        EXPECT_FALSE(fs::exists(output));
    }
}

// The type and identity of what is at `path`, not following a link.
std::string NodeOf(const std::string& path) {
    struct stat status;
    // A path with nothing there gives "none", so comparing before and after also shows that a
    // refused output was not created.
    if (lstat(path.c_str(), &status) != 0) return "none";
    // The file type alone would miss a pipe replaced by a new pipe; the inode number tells the two
    // apart.
    return std::to_string(status.st_mode & S_IFMT) + ":" + std::to_string(status.st_ino);
}

TEST(RenderToolTest, AnOutputThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    struct Case {
        const char* name;
        std::string output;
        std::string message;
    };
    std::vector<Case> cases;
    std::string fifo = dir.File("fifo.png");
    // Opening a named pipe for writing waits until someone reads it. No one does here, so the tool
    // has to look at the type first or the run would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"NamedPipe", fifo, "not a regular file; it is left as it is"});
    // A character device like /dev/null (1, 3), made where the test may.
    std::string device = dir.File("mynull");
    // Making a device needs a privilege. Where mknod fails, the case is left out rather than
    // failing the test.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"CharacterDevice", device, "not a regular file; it is left as it is"});
    // Here the link is judged by what it leads to: the pipe behind it is no regular file, so the
    // output is refused and the link stays.
    std::string link = dir.File("link-to-fifo.png");
    fs::create_symlink(fifo, link);
    cases.push_back({"LinkToANamedPipe", link, "not a regular file; it is left as it is"});
    fs::create_directory(dir.path() / "tdir");
    // A path that ends in a separator can only name a folder. The message is the same whether that
    // folder exists or not.
    cases.push_back(
        {"FolderWithSeparator", dir.File("tdir") + "/", "cannot write: Is a directory"});
    cases.push_back(
        {"MissingFolderWithSeparator", dir.File("none") + "/", "cannot write: Is a directory"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = NodeOf(c.output);
        std::map<std::string, std::string> files = Snapshot(dir.path());
        ToolRun run = RunTool({screen, c.output});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + c.output + ": " + c.message + "\n");
        // NodeOf looks at the named entry itself and the snapshot at the folder as a whole, so
        // both a replaced output and a stray new file are caught.
        EXPECT_EQ(NodeOf(c.output), before);
        EXPECT_EQ(Snapshot(dir.path()), files);
    }
}

TEST(RenderToolTest, ALinkToARegularFileIsWrittenThroughAndStays) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    fs::create_directory(dir.path() / "pictures");
    std::string target = dir.Write("pictures/real.png", EarlierPicture());
    std::string link = dir.File("link.png");
    fs::create_symlink("pictures/real.png", link);
    ToolRun run = RunTool({screen, link});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "pictures/real.png");
    ExpectPicture(target, MarkedPicture(1), Colours(kBuiltInColours));
    // A dangling link names no file to write through to.
    std::string dangling = dir.File("dangling.png");
    fs::create_symlink("pictures/none.png", dangling);
    run = RunTool({screen, dangling});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorvel-render: " + dangling + ": cannot write: a symbolic link to no file\n");
    EXPECT_FALSE(fs::exists(dir.File("pictures/none.png")));
}

// The palette file is an input although the command line does not name it as one. The cases reach
// it by its own path, another spelling, a hard link and a symbolic link, so comparing path strings
// would not be enough to recognise it.
TEST(RenderToolTest, NoOutputReplacesAnInputOfTheRun) {
    TempDir dir;
    std::string screen = dir.Write("c.scr", MarkedScreen());
    std::string palette = dir.Write("c.pal", FixturePalette(0));
    std::string other = dir.Write("d.scr", RunScreen());
    fs::create_hard_link(palette, dir.File("hard.png"));
    fs::create_symlink("c.pal", dir.File("soft.png"));
    fs::create_directory(dir.path() / "out");
    // The output of d.scr will be out/d.png, which is the same file as c.pal, the palette of the
    // other input.
    fs::create_hard_link(palette, dir.File("out/d.png"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string output;
        std::string replaced;
    };
    // In the last case d.scr comes before c.scr, so the palette belongs to an input further along
    // the command line. All inputs have to be known before the first output is replaced.
    const std::string root = dir.path().string() + "/";
    const Case cases[] = {
        {"PaletteFile", {screen, palette}, palette, "palette file " + palette},
        {"PaletteFileByAnotherSpelling",
         {screen, root + "./c.pal"},
         root + "./c.pal",
         "palette file " + palette},
        {"HardLinkToThePaletteFile",
         {screen, root + "hard.png"},
         root + "hard.png",
         "palette file " + palette},
        {"LinkToThePaletteFile",
         {screen, root + "soft.png"},
         root + "soft.png",
         "palette file " + palette},
        {"PaletteFileOfAnotherInput",
         {"--out-dir", root + "out", other, screen},
         root + "out/d.png",
         "palette file " + palette},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before = Snapshot(dir.path());
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        // Searched for rather than compared whole, as the run into a folder handles a second input
        // too.
        EXPECT_NE(run.err.find("quorvel-render: " + c.output + ": would replace the " + c.replaced +
                               "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFileBytes(palette), FixturePalette(0));
        // With --out-dir the other input's picture may still be written, so the folder need not
        // stay the same; the palette check above covers that case.
        if (c.arguments[0] != "--out-dir") {
            EXPECT_EQ(Snapshot(dir.path()), before);
        }
    }
}

TEST(RenderToolTest, AReplacedFileKeepsItsPermissionsAndOwner) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    std::string output = dir.Write("out.png", EarlierPicture());
    ASSERT_EQ(chmod(output.c_str(), 0600), 0);
    bool privileged = geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown(output.c_str(), 1234, 5678), 0);
    }
    ToolRun run = RunTool({screen, output});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat status;
    ASSERT_EQ(stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    if (privileged) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
    ExpectPicture(output, MarkedPicture(1), Colours(kBuiltInColours));
}

TEST(RenderToolTest, OutputNamesUpToTheLongestAFolderTakesAreWritten) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    // The usual limit for a name is 255 bytes. For 249 the name is 245 letters and ".png". A
    // temporary name made by adding a suffix to the output's would pass the limit at the longer
    // lengths, although the output's own name still fits.
    for (size_t length : {249u, 250u, 255u}) {
        std::string output = dir.File(std::string(length - 4, 'n') + ".png");
        ToolRun run = RunTool({screen, output});
        EXPECT_EQ(run.status, 0) << length << ": " << run.err;
        ExpectPicture(output, MarkedPicture(1), Colours(kBuiltInColours));
    }
    // The screen file and the three pictures make 4 entries.
    EXPECT_EQ(Snapshot(dir.path()).size(), 4u);  // no temporary file left
}

// Each case's name is also the stem of its screen, palette and output files, so the loop can build
// all three paths from it.
TEST(RenderToolTest, AnUnreadablePaletteFileIsAWarningAndTheBuiltInPalette) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"FOLDER", "not a regular file"},
        {"FIFO", "not a regular file"},
        {"DANGLING", "a symbolic link to no file"},
        {"LOOP", "cannot be read: Too many levels of symbolic links"},
    };
    fs::create_directory(dir.path() / "FOLDER.pal");
    // Opening a named pipe for reading waits for a writer. The tool must recognise it by its type
    // instead of opening it and waiting.
    ASSERT_EQ(mkfifo(dir.File("FIFO.pal").c_str(), 0600), 0);
    fs::create_symlink("NONE.pal", dir.File("DANGLING.pal"));
    // The link names itself, so following it ends in the system's "too many levels" error. The
    // dangling link above fails differently and has its own wording.
    fs::create_symlink("LOOP.pal", dir.File("LOOP.pal"));
    if (geteuid() != 0) {  // permissions bind only others than root
        dir.Write("LOCKED.pal", FixturePalette(0));
        fs::permissions(dir.File("LOCKED.pal"), fs::perms::none);
        cases.push_back({"LOCKED", "cannot be read: Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string screen = dir.Write(std::string(c.name) + ".SCR", MarkedScreen());
        std::string output = dir.File(std::string(c.name) + ".png");
        ToolRun run = RunTool({screen, output});
        // The palette is optional: failing to read it leaves the status at 0 and the picture is
        // written with a warning.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "quorvel-render: warning: " + dir.File(std::string(c.name) + ".pal") +
                               ": " + c.reason + "; the built-in palette is used\n");
        // The picture must be in mode 1, the mode without a palette. The palette in LOCKED.pal
        // would have selected mode 0, so using any of it would show.
        ExpectPicture(output, MarkedPicture(1), Colours(kBuiltInColours));
    }
}

// Three runs check that a message stays one line whatever the name, that an overlong path gets the
// system's reason, and that a failed standard output is reported.
TEST(RenderToolTest, EveryMessageIsOneLineThatSaysWhatIsWrong) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    // The name holds a real line break and the control byte 1. In the message they must appear as
    // the visible characters \n and \x01, or one error would spread over two lines.
    std::string strange = dir.File("two\nlines\x01.scr");
    ToolRun run = RunTool({strange, dir.File("out.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvel-render: " + dir.File("two\\nlines\\x01.scr") +
                           ": No such file or directory\n");

    // A single name of 4100 characters exceeds both the usual limit of 255 for a name and Linux's
    // 4096 for a path, so the system refuses it before looking for anything.
    std::string longFolder = "/" + std::string(4100, 'd');
    run = RunTool({"--out-dir", longFolder, screen});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvel-render: " + longFolder + ": File name too long\n");

    // Text for standard output is normally buffered, so the lack of space may appear only when it
    // is flushed. The tool has to check that too before it ends with status 0.
    run = RunTool({"--help"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvel-render: standard output: No space left on device\n");
}

// A picture of noise in every pen, so that any wrong sample shows.
Bytes NoiseScreen(unsigned seed) {
    // 16384 bytes are a whole CPC screen. The C++ standard fixes the sequence of mt19937 for each
    // seed, so the same seed gives the same screen on every system.
    Bytes screen(16384);
    std::mt19937 random(seed);
    for (uint8_t& byte : screen) byte = uint8_t(random());
    return screen;
}

// Renders `screen` in mode 0 at its own size to `output` and reads it back.
template <typename Png>
bool RenderNative(const std::string& screen, const std::string& output, Png* png,
                  int (*read)(const char*, Png*, std::string*), std::string* error) {
    ToolRun run = RunTool({"--mode", "0", screen, output});
    *error = run.err;
    // The PNG is read only if the run succeeded, so after a failed run `error` still holds the
    // tool's own message.
    return run.status == 0 && read(output.c_str(), png, error) == 1;
}

TEST(RenderToolTest, NativeOutputSaysItsPixelsAreTwiceAsTallAsWide) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    ToolRun run = RunTool({screen, dir.File("out.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    IndexedPng png;
    std::string error;
    ASSERT_EQ(ReadIndexedPng(dir.File("out.png").c_str(), &png, &error), 1) << error;
    EXPECT_EQ(png.bitDepth, 4);
    // Must come first: a density of 0 by 0 would satisfy the comparison below, since 0 equals 2 *
    // 0. The density counts pixels per unit of length, so twice as many across means that each is
    // half as wide as it is tall.
    ASSERT_NE(png.density.y, 0u);
    EXPECT_EQ(png.density.x, 2 * png.density.y);
}

// The picture of an indexed PNG of the command's own size, as a bitmap.
struct BitmapOfPng {
    // Turns the pixels and palette of a PNG back into the bitmap type that StretchPens and
    // MakeThumbnail take, so the tests can compute their expected pictures with them.
    explicit BitmapOfPng(const IndexedPng& png) {
        created = CreateIndexedBitmap(&bitmap, int32_t(png.width), int32_t(png.height), 8);
        // On failure there is nothing to fill or release. The destructor checks the same field,
        // and a test must assert that `created` is 1 before it uses the bitmap.
        if (!created) return;
        for (size_t pen = 0; pen < png.palette.size(); ++pen) {
            const PngColour& c = png.palette[pen];
            SetColourSlot(&bitmap, unsigned(pen), c.red, c.green, c.blue);
        }
        // Copied row by row, as BitmapRow decides where each row lies in the bitmap. With 8 bits a
        // pixel one pen is one byte on both sides.
        for (uint32_t y = 0; y < png.height; ++y)
            std::copy_n(&png.pixels[size_t(y) * png.width], png.width, BitmapRow(&bitmap, y));
    }
    ~BitmapOfPng() {
        if (created) ReleaseIndexedBitmap(&bitmap);
    }
    IndexedBitmap bitmap;
    int created;
};

// A picture of another size is StretchPens' (the window's own mapping) of the
// picture the command draws at its own size.
TEST(RenderToolTest, SizeStretchesByTheWindowsMapping) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", NoiseScreen(3));
    IndexedPng native;
    std::string error;
    ASSERT_TRUE(RenderNative(screen, dir.File("native.png"), &native, ReadIndexedPng, &error));
    BitmapOfPng picture(native);
    ASSERT_EQ(picture.created, 1);
    // The sizes cover doubling the height only, a single pixel, a smaller width with a greater
    // height at uneven ratios, and a doubled width with a height one line off an exact multiple.
    const std::pair<uint32_t, uint32_t> sizes[] = {{640, 400}, {1, 1}, {333, 777}, {1280, 401}};
    for (auto [width, height] : sizes) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(name);
        std::string output = dir.File(name + ".png");
        ToolRun run = RunTool({"--mode", "0", "--size", name, screen, output});
        ASSERT_EQ(run.status, 0) << run.err;
        IndexedPng png;
        ASSERT_EQ(ReadIndexedPng(output.c_str(), &png, &error), 1) << error;
        ASSERT_EQ(png.width, width);
        ASSERT_EQ(png.height, height);
        ASSERT_EQ(png.palette.size(), native.palette.size());
        for (size_t i = 0; i < png.palette.size(); ++i) {
            EXPECT_EQ(png.palette[i].red, native.palette[i].red);
            EXPECT_EQ(png.palette[i].green, native.palette[i].green);
            EXPECT_EQ(png.palette[i].blue, native.palette[i].blue);
        }
        // Unlike the native picture, a sized one has square pixels. The check for a density other
        // than 0 keeps an absent density from passing as equal.
        EXPECT_EQ(png.density.x, png.density.y);  // square pixels
        EXPECT_NE(png.density.x, 0u);
        ScaledPens expected = StretchPens(&picture.bitmap, int32_t(width), int32_t(height));
        std::vector<uint8_t> pixels;
        // rowOf gives, for each output row, the index of its pens in `rows`. Expanding it yields
        // the row-by-row order in which the PNG's pixels are read back.
        for (int32_t row : expected.rowOf) {
            const std::vector<uint8_t>& pens = expected.rows[size_t(row)];
            pixels.insert(pixels.end(), pens.begin(), pens.end());
        }
        // EXPECT_TRUE is used on the comparison so that a failure does not print both pictures;
        // 1280 x 401 alone has 513280 pixels.
        EXPECT_TRUE(png.pixels == pixels);
    }
}

// A thumbnail is MakeThumbnail's, the area average, of the picture the command
// draws at its own size.
TEST(RenderToolTest, ThumbnailIsTheAreaAverageInTheCpcsShape) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", NoiseScreen(5));
    IndexedPng native;
    std::string error;
    ASSERT_TRUE(RenderNative(screen, dir.File("native.png"), &native, ReadIndexedPng, &error));
    BitmapOfPng picture(native);
    ASSERT_EQ(picture.created, 1);
    // 16 is the smallest side the command takes, as 15 is refused as a wrong command line; 100 is
    // no power of two.
    for (int32_t side : {128, 16, 256, 100}) {
        SCOPED_TRACE(side);
        std::string output = dir.File("thumb" + std::to_string(side) + ".png");
        ToolRun run = RunTool({"--mode", "0", "--thumbnail", std::to_string(side), screen, output});
        ASSERT_EQ(run.status, 0) << run.err;
        // Read as RGB, not as indexed: averaging neighbouring pixels gives colours that are not in
        // the 16-colour palette.
        RgbPng png;
        ASSERT_EQ(ReadRgbPng(output.c_str(), &png, &error), 1) << error;
        EXPECT_EQ(png.colourType, 2);  // 8-bit RGB
        EXPECT_EQ(png.density.x, png.density.y);
        RgbPicture expected = MakeThumbnail(&picture.bitmap, side);
        // The size is taken from the expected picture, because `side` does not by itself give both
        // width and height.
        ASSERT_EQ(png.width, uint32_t(expected.width));
        ASSERT_EQ(png.height, uint32_t(expected.height));
        EXPECT_TRUE(png.pixels == expected.pixels);
    }
}

// A tree of screen files: mixed cases of the extension, other files, a link to
// a folder that would loop, a name that is not UTF-8, palette files beside some.
struct ScreenTree {
    // Thirteen screens must be found: A, b, C, d, the name that is not UTF-8 and the eight "many"
    // files. The text file and the file named just "scr" must not be. Outputs go beside "in", not
    // into it, so they never become part of the tree searched.
    ScreenTree() {
        fs::create_directories(dir.path() / "in/sub/deeper");
        dir.Write("in/A.SCR", MarkedScreen());
        dir.Write("in/A.pal", FixturePalette(0));
        dir.Write("in/b.scr", NoiseScreen(1));
        dir.Write("in/sub/C.Scr", RunScreen());
        dir.Write("in/sub/C.pal", Concat(DiskHeader("C       PAL"), FixturePalette(2)));
        dir.Write("in/sub/deeper/d.scr", NoiseScreen(2));
        dir.Write("in/sub/notes.txt", Bytes{'h', 'i'});
        dir.Write("in/sub/scr", NoiseScreen(3));  // no extension
        dir.Write("in/\xff\xfe.scr", NoiseScreen(4));
        // These eight have equal contents but separate names, so each needs its own output.
        for (int i = 0; i < 8; ++i)
            dir.Write("in/many" + std::to_string(i) + ".scr", NoiseScreen(9));
        // The target is relative to in/sub, so "up" leads back to "in". A search that followed it
        // would find the same screens again under in/sub/up/sub/up and so on.
        fs::create_directory_symlink("..", dir.path() / "in/sub/up");
    }
    TempDir dir;
};

// Sorted by bytes, the order of the keys in a snapshot: capitals before small letters, and the
// name that starts with 0xFF last. Keep that order when adding a name, as the list is compared
// element by element.
const std::vector<std::string> kTreeOutputs = {
    "A.png",       "b.png",     "many0.png", "many1.png", "many2.png", "many3.png",
    "many4.png",   "many5.png", "many6.png", "many7.png", "sub/C.png", "sub/deeper/d.png",
    "\xff\xfe.png"};

// The same tree is rendered with 1, 4 and 16 jobs, each into a folder of its own. Names, contents
// and summary must agree, so the way the work is shared out may not show in the result; 16 is also
// more jobs than there are files.
TEST(RenderToolTest, RecursiveFindsEveryScreenFileAndJobsChangeNothing) {
    ScreenTree tree;
    std::map<std::string, std::string> firstRun;
    std::string firstErrors;
    for (const char* jobs : {"1", "4", "16"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::string out = tree.dir.File(std::string("out") + jobs);
        fs::create_directory(out);
        ToolRun run = RunTool({"-r", "--jobs", jobs, "--out-dir", out, tree.dir.File("in")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");  // not a terminal: no progress line
        EXPECT_EQ(run.out, "13 written, 0 failed\n");
        std::map<std::string, std::string> written = Snapshot(out);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : written) names.push_back(name);
        EXPECT_EQ(names, kTreeOutputs);
        // The first run, with one job, is what the later ones are compared with.
        if (firstRun.empty()) {
            firstRun = written;
        } else {
            EXPECT_TRUE(written == firstRun);
        }
    }
    // Each picture is the one its single render gives, palette and all.
    std::string single = tree.dir.File("single.png");
    // C.Scr has its own palette file with a disk header. Equal bytes show that the folder run
    // found that palette for this file rather than carrying over one from a neighbour.
    ASSERT_EQ(RunTool({tree.dir.File("in/sub/C.Scr"), single}).status, 0);
    Bytes expected = ReadFileBytes(single);
    EXPECT_EQ(firstRun["sub/C.png"], std::string(expected.begin(), expected.end()));
}

// A run of more jobs than the system lets start threads for: those that start
// render every picture. Each thread's stack is as large as the stack limit
// and all of them are address space, so the two limits let a few start, with
// room to spare for their pictures (sanitizers reserve more address space
// than the limit themselves).
TEST(RenderToolTest, JobsThatCannotStartLeaveTheirPicturesToTheOthers) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer needs more address space than the limit";
#endif
#endif
    // Far fewer screens than the 1024 jobs asked for, but more than the few threads that can
    // start, so those have to take on further files after their first.
    constexpr int kScreens = 64;
    TempDir dir;
    fs::create_directory(dir.path() / "in");
    for (int i = 0; i < kScreens; ++i)
        dir.Write("in/" + std::to_string(i) + ".scr", SampleScreenImage());
    std::string out = dir.File("out");
    fs::create_directory(out);
    // The limits are 400 MiB of stack and 1500 MiB of address space. 1500 / 400 is 3.75, so at
    // most three stacks of that size fit. The "--" ends prlimit's own options, so that "-r" and
    // the rest reach the render command.
    ToolRun run =
        RunProgram("prlimit", {"--stack=" + std::to_string(400 << 20),
                               "--as=" + std::to_string(1500 << 20), "--", QPV_RENDER_TOOL, "-r",
                               "--jobs", "1024", "--out-dir", out, dir.File("in")});
    // Threads that could not be started are neither an error nor a message in the status: all 64
    // pictures are there.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::to_string(kScreens) + " written, 0 failed\n");
}

TEST(RenderToolTest, CollectionFailuresAreTheSameWhateverTheJobs) {
    ScreenTree tree;
    // The second input's outputs are the first's: each is an error for it.
    fs::create_directory(tree.dir.path() / "copy");
    // Its output would be A.png, which in/A.SCR from the first input already has.
    tree.dir.Write("copy/A.scr", NoiseScreen(8));
    // A dangling link is no regular file, so no screen file.
    fs::create_symlink("nowhere.scr", tree.dir.path() / "in/dangling.scr");
    // Holds the errors and summary of the first run as one text. Comparing it whole with later
    // runs also fixes the order of the error lines, which must not depend on which job finishes
    // first.
    std::string results;
    for (const char* jobs : {"1", "3", "12"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::string out = tree.dir.File(std::string("out") + jobs);
        fs::create_directory(out);
        // A file where a folder must be: the files below it fail, only them.
        Bytes blocker = {'x'};
        // A regular file named "sub" stands where the folder for C.png and deeper/d.png is needed.
        // Of the 13 screens 11 are written; with copy/A.scr that makes 3 failures.
        tree.dir.Write(std::string("out") + jobs + "/sub", blocker);
        ToolRun run = RunTool({"--recursive", "-j", jobs, "--out-dir", out, tree.dir.File("in"),
                               tree.dir.File("copy")});
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> errors = Lines(run.err);
        for (std::string& line : errors) {
            // The output folder's name contains the number of jobs, so it is replaced by a fixed
            // word before texts are compared. The loop ends because "OUT" does not contain the
            // path it replaces.
            for (size_t at; (at = line.find(out)) != std::string::npos;)
                line.replace(at, out.size(), "OUT");
        }
        std::string summary = run.out;
        std::ostringstream all;
        for (const std::string& line : errors) all << line << "\n";
        all << summary;
        if (results.empty()) {
            results = all.str();
            EXPECT_EQ(summary, "11 written, 3 failed\n");
            EXPECT_EQ(errors.size(), 3u) << run.err;
            EXPECT_NE(results.find("copy/A.scr: same output name as"), std::string::npos);
            EXPECT_NE(
                results.find("OUT/sub/C.png: cannot create the folder OUT/sub: Not a directory"),
                std::string::npos)
                << results;
            EXPECT_NE(results.find("OUT/sub/deeper/d.png: cannot create the folder OUT/sub"),
                      std::string::npos)
                << results;
        } else {
            EXPECT_EQ(all.str(), results);
        }
        // The file in the way must survive; the tool may not remove it to make room for the
        // folder.
        EXPECT_EQ(ReadFileBytes(out + "/sub"), blocker);
    }
}

// Folders below `base` (opened as `dirfd`), each of `length` characters,
// `count` deep; returns the path of the deepest below `base`.
std::string MakeDeepFolders(int dirfd, size_t length, int count) {
    std::string path;
    // Works on a duplicate, because the loop closes each folder once the next is open, and the
    // caller's descriptor must stay usable.
    int current = dup(dirfd);
    for (int i = 0; i < count; ++i) {
        std::string name(length, char('a' + i % 26));
        // Each call passes only one name, relative to the open parent. The whole path may
        // therefore grow past the system's limit, which a call with the full path could not do.
        mkdirat(current, name.c_str(), 0700);
        int next = openat(current, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(current);
        current = next;
        path += "/" + name;
    }
    if (current >= 0) close(current);
    return path;
}

// Removes what MakeDeepFolders made, deepest first: the paths are too long to
// be removed by name.
void RemoveDeepFolders(int dirfd, size_t length, int count) {
    // folders[i] is the open parent of level i, so the list starts with the base. The deepest
    // folder itself is never opened: removing it needs only its parent, which is why the loop
    // stops one short of `count`.
    std::vector<int> folders{dup(dirfd)};
    for (int i = 0; i + 1 < count; ++i) {
        std::string name(length, char('a' + i % 26));
        folders.push_back(openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    }
    // Goes from the deepest level up, since a folder can be removed only when it is empty. The
    // names are rebuilt by the same rule as when they were made, so length and count must be the
    // same in both calls.
    for (int i = count - 1; i >= 0; --i) {
        std::string name(length, char('a' + i % 26));
        unlinkat(folders[size_t(i)], name.c_str(), AT_REMOVEDIR);
        close(folders[size_t(i)]);
    }
}

// A folder the search cannot open is reported and skipped. Without a
// permission that binds (root reads every folder), a folder whose path is
// longer than the system takes stands for one.
TEST(RenderToolTest, AnUnreadableFolderIsReportedAndSkipped) {
    // The two ways to an unreadable folder differ in reason and in the number of pictures
    // expected, but both must give one error line, status 1 and every picture outside that folder.
    ScreenTree tree;
    std::string unreadable;
    std::string reason;
    if (geteuid() != 0) {
        unreadable = tree.dir.File("in/sub/deeper");
        fs::permissions(unreadable, fs::perms::none);
        reason = "Permission denied";
    } else {
        int base = open(tree.dir.File("in/sub").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(base, 0);
        // 21 levels of a separator and 200 letters are 21 * 201 = 4221 characters, more than the
        // 4096 that Linux takes in a path.
        unreadable = tree.dir.File("in/sub") + MakeDeepFolders(base, 200, 21);
        close(base);
        reason = "File name too long";
    }
    std::string out = tree.dir.File("out");
    fs::create_directory(out);
    ToolRun run = RunTool({"-r", "--out-dir", out, tree.dir.File("in")});
    // Undone before the checks, because an ASSERT that fails would leave the test at once and with
    // it a folder that cannot be opened or removed by its path.
    if (geteuid() != 0) {
        fs::permissions(unreadable, fs::perms::owner_all);
    } else {
        int base = open(tree.dir.File("in/sub").c_str(), O_RDONLY | O_DIRECTORY);
        RemoveDeepFolders(base, 200, 21);
        close(base);
    }
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    // Only the start of the path is checked, as the folder named may lie at any depth below
    // in/sub.
    EXPECT_EQ(errors[0].rfind("quorvel-render: " + tree.dir.File("in/sub/"), 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(": cannot be read: " + reason), std::string::npos) << errors[0];
    // Without root, in/sub/deeper is closed and d.scr is lost, which leaves 12 pictures. As root
    // the folders made here hold no screens, so all 13 remain.
    size_t expected = kTreeOutputs.size() - (geteuid() != 0 ? 1 : 0);
    EXPECT_EQ(Snapshot(out).size(), expected);
}

TEST(RenderToolTest, InfoTellsWhatEachFileIs) {
    TempDir dir;
    dir.Write("raw.scr", Concat(DiskHeader(), MarkedScreen()));
    dir.Write("raw.pal", Concat(DiskHeader("RAW     PAL"), FixturePalette(0)));
    dir.Write("small.scr", RunScreen());
    dir.Write("noisy.scr", Concat(DiskHeader(), EncodeScreenBlocks(NoiseScreen(6), 4096)));
    dir.Write("noisy.pal", FixturePalette(2));
    dir.Write("locked.scr", MarkedScreen());
    fs::create_directory(dir.path() / "locked.pal");
    dir.Write("\xff.scr", MarkedScreen());
    ToolRun run =
        RunTool({"--info", dir.File("raw.scr"), dir.File("small.scr"), dir.File("noisy.scr"),
                 dir.File("locked.scr"), dir.File("gone.scr"), dir.File("\xff.scr")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    using Json = nlohmann::json;
    Json raw = Json::parse(lines[0]);
    EXPECT_EQ(raw, Json::parse(R"({"file": ")" + dir.File("raw.scr") +
                               R"(", "size": 16512, "header": true, "body": "raw", "palette": ")" +
                               dir.File("raw.pal") +
                               R"(", "mode": 0, "kind": "screen", "width": 640, "height": 200,)"
                               R"( "plus_palette": null, "mode_from": "palette",)"
                               R"( "colours_from": "palette", "version": 1})"));
    Json small = Json::parse(lines[1]);
    EXPECT_EQ(small["size"], 8);
    EXPECT_EQ(small["header"], false);
    EXPECT_EQ(small["body"], "compressed");
    EXPECT_TRUE(small["palette"].is_null());
    EXPECT_EQ(small["mode"], 1);
    Json noisy = Json::parse(lines[2]);
    EXPECT_EQ(noisy["body"], "compressed");
    EXPECT_EQ(noisy["header"], true);
    EXPECT_EQ(noisy["mode"], 2);
    EXPECT_GT(noisy["size"].get<int64_t>(), 16384 + 128);
    Json locked = Json::parse(lines[3]);
    EXPECT_TRUE(locked["palette"].is_null());
    EXPECT_EQ(locked["palette_error"], "not a regular file");
    EXPECT_EQ(locked["mode"], 1);
    EXPECT_EQ(Json::parse(lines[4]),
              Json::parse(R"({"file": ")" + dir.File("gone.scr") +
                          R"(", "error": "No such file or directory", "version": 1})"));
    // The byte 0xFF of the name, escaped as U+DCFF.
    EXPECT_NE(lines[5].find("\\udcff.scr\""), std::string::npos) << lines[5];
    EXPECT_EQ(Lines(RunTool({"--info", "-r", dir.path().string()}).out).size(), 5u);
}

// mode_from tells where the mode came from: the palette file, the built-in
// palette (whose mode 1 --mode may change), or with --mode auto a guess from
// the bytes of a screen or window that has no palette file.
TEST(RenderToolTest, InfoTellsWhereTheModeCameFrom) {
    TempDir dir;
    Bytes mode0 = RealScreenImage(0, 3);
    std::string alone = dir.Write("alone.scr", mode0);
    std::string beside = dir.Write("beside.scr", mode0);
    dir.Write("beside.pal", FixturePalette(2));
    std::string window = dir.Write("text.win", OnDisk(WindowOfScreen(mode0, 320, 100)));
    struct Case {
        std::vector<std::string> options;
        std::string file;
        int mode;
        const char* from;
    };
    const Case cases[] = {
        {{}, alone, 1, "built-in"},
        {{"--mode", "2"}, alone, 2, "built-in"},
        {{"--mode", "auto"}, alone, 0, "guess"},
        {{}, beside, 2, "palette"},
        {{"--mode", "auto"}, beside, 2, "palette"},
        {{}, window, 1, "built-in"},
        {{"--mode", "auto"}, window, 0, "guess"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--info"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.file);
        ToolRun run = RunTool(arguments);
        SCOPED_TRACE(c.file + (c.options.empty() ? "" : " --mode " + c.options[1]));
        ASSERT_EQ(run.status, 0) << run.err;
        nlohmann::json info = nlohmann::json::parse(run.out);
        EXPECT_EQ(info["mode"], c.mode);
        EXPECT_EQ(info["mode_from"], c.from);
    }
}

TEST(RenderToolTest, ProgressOnATerminalAndASummaryAtTheEnd) {
    ScreenTree tree;
    std::string out = tree.dir.File("out");
    fs::create_directory(out);
    ToolSetup setup;
    setup.err = ToolStream::kTerminal;
    // Only standard error is a terminal here. The summary goes to standard output, so it does not
    // add a line break to the terminal's text.
    ToolRun run = RunToolWith({"-r", "--out-dir", out, tree.dir.File("in")}, setup);
    EXPECT_EQ(run.status, 0);
    const std::string& shown = run.terminal;
    EXPECT_NE(shown.find("13/13 files, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" files/s, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;  // one line, redrawn
}

TEST(RenderToolTest, VersionAndCollectionUsageMistakes) {
    ToolRun version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvel-render " QPV_VERSION "\n");

    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    std::string output = dir.File("out.png");
    std::string folder = dir.path().string();
    const std::vector<std::string> wrong[] = {
        {"--size", "0x10", screen, output},
        {"--size", "16385x1", screen, output},
        {"--size", "10x", screen, output},
        {"--size", "10", screen, output},
        {"--size", "-5x5", screen, output},
        {"--thumbnail", "15", screen, output},
        {"--thumbnail", "1025", screen, output},
        {"--size", "10x10", "--thumbnail", "64", screen, output},
        {"--jobs", "0", "--out-dir", folder, screen},
        {"-j", "many", "--out-dir", folder, screen},
        {"--recursive", screen, output},
        {"--info", "--out-dir", folder, screen},
        {"--info"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        std::string shown;
        for (const std::string& argument : arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

}  // namespace
