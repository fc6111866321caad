// The render command's thumbnails as file managers ask for them: what is
// plainly no CPC picture gets none, a picture that says nothing of its mode is
// shown in the mode its bytes show, and an output file that exists already
// (made by the file manager, which reads it through a descriptor it holds)
// gets the picture written into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/drawn_screens.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes Noise(size_t count) {
    std::mt19937 random(7);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    return bytes;
}

// What is in the file open at `descriptor`, from its start.
Bytes ReadFrom(int descriptor) {
    Bytes bytes;
    uint8_t buffer[4096];
    ssize_t got;
    while ((got = pread(descriptor, buffer, sizeof buffer, off_t(bytes.size()))) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

bool IsPng(const Bytes& bytes) {
    return bytes.size() > kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

TEST(RenderThumbnailTest, PlainlyNoCpcPictureGetsNone) {
    struct Case {
        const char* name;
        std::string file;
        Bytes bytes;
        const char* reason;  // null: a thumbnail is made
    };
    Bytes program = Noise(20000);
    program[0] = 'M';
    program[1] = 'Z';
    Bytes shortDump = SampleScreenImage();
    shortDump.resize(16208);
    const std::vector<Case> cases = {
        {"WindowsProgram", "saver.scr", program, "a program, not a CPC screen file"},
        {"ScreenOfAnotherComputer", "other.scr", Noise(6912), "not a CPC screen file"},
        {"ShortText", "note.scr", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "not a CPC screen file"},
        {"BlocksOfAFewBytes", "few.scr", RunScreen(), "not a CPC screen file"},
        {"NamedAsADiskImage", "noise.dsk", Noise(20000), "not a disk image"},
        {"NamedAsADiskImageInCapitals", "NOISE.DSK", Noise(20000), "not a disk image"},
        {"ShortDump", "short.scr", Concat(DiskHeader(), shortDump), nullptr},
        {"NoiseNamedAsAScreen", "noise.scr", Noise(20000), nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = dir.Write(c.file, c.bytes);
        std::string output = dir.File(c.file + ".png");
        ToolRun run = RunTool({"--thumbnail", "128", input, output});
        if (c.reason == nullptr) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(IsPng(ReadFileBytes(output)));
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + input + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(output));
        // The viewer's picture is still written of any file.
        EXPECT_EQ(RunTool({input, output}).status, 0);
    }
}

// A screen without a palette file: its thumbnail is in the mode its bytes
// show, as --mode auto draws it, and --mode still chooses; a picture at its
// own size stays in mode 1, as the viewer shows it, unless --mode auto asks.
TEST(RenderThumbnailTest, ThumbnailsGuessTheModeAndPlainRendersDoNot) {
    TempDir dir;
    int checked = 0;
    for (const DrawnScreen& screen : DrawnScreens()) {
        if (screen.name != "mode 0 scene" && screen.name != "mode 2 text") continue;
        SCOPED_TRACE(screen.name);
        ++checked;
        std::string input = dir.Write("picture.scr", Concat(DiskHeader(), screen.image));
        std::string mode = std::to_string(screen.mode);
        auto made = [&](std::vector<std::string> arguments) {
            std::string output = dir.File("out.png");
            arguments.insert(arguments.end(), {input, output});
            ToolRun run = RunTool(arguments);
            EXPECT_EQ(run.status, 0) << run.err;
            return ReadFileBytes(output);
        };
        Bytes thumbnail = made({"--thumbnail", "128"});
        EXPECT_EQ(thumbnail, made({"--thumbnail", "128", "--mode", mode}));
        EXPECT_EQ(thumbnail, made({"--thumbnail", "128", "--mode", "auto"}));
        EXPECT_NE(thumbnail, made({"--thumbnail", "128", "--mode", "1"}));
        EXPECT_EQ(made({}), made({"--mode", "1"}));
        EXPECT_NE(made({}), made({"--mode", mode}));
        EXPECT_EQ(made({"--mode", "auto"}), made({"--mode", mode}));
        EXPECT_EQ(made({"--size", "320x200", "--mode", "auto"}),
                  made({"--size", "320x200", "--mode", mode}));
    }
    EXPECT_EQ(checked, 2);
}

// The file manager made the file, empty, and keeps reading it through a
// descriptor of its own: the thumbnail goes into that file itself.
TEST(RenderThumbnailTest, AnEmptyOutputIsWrittenInPlace) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    std::string output = dir.Write("thumb.png", Bytes{});
    int held = open(output.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ToolRun run = RunTool({"--thumbnail", "128", screen, output});
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes seen = ReadFrom(held);
    EXPECT_TRUE(IsPng(seen));
    EXPECT_EQ(seen, ReadFileBytes(output));
    // A refused file leaves the output as it was.
    std::string program = dir.Write("saver.scr", Bytes{'M', 'Z', 0x90, 0x00});
    EXPECT_EQ(RunTool({"--thumbnail", "128", program, output}).status, 1);
    EXPECT_EQ(ReadFrom(held), seen);
    close(held);
}

// Anything but the one empty output of a run with one output is replaced
// whole: a file of two names (whose other name keeps what it held), an
// earlier picture, every output of --out-dir; so a failure keeps what was
// there. Written in place, the file keeps its permissions.
TEST(RenderThumbnailTest, WrittenInPlaceOnlyWhereNothingElseChanges) {
    TempDir dir;
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    struct stat before, after;
    std::string output = dir.Write("thumb.png", Bytes{});
    std::string other = dir.File("other.png");
    fs::create_hard_link(output, other);
    ToolRun run = RunTool({"--thumbnail", "128", screen, output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(IsPng(ReadFileBytes(output)));
    EXPECT_EQ(ReadFileBytes(other), Bytes{});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--thumbnail", "64", screen, output},
          std::vector<std::string>{screen, output},
          std::vector<std::string>{"--thumbnail", "64", "--out-dir", dir.path().string(),
                                   dir.Write("thumb.scr", MarkedScreen())}}) {
        ASSERT_EQ(stat(output.c_str(), &before), 0);
        ASSERT_EQ(RunTool(arguments).status, 0);
        ASSERT_EQ(stat(output.c_str(), &after), 0);
        EXPECT_NE(before.st_ino, after.st_ino) << arguments[1];
    }
    ASSERT_TRUE(WriteFileBytes(output, Bytes{}));
    ASSERT_EQ(chmod(output.c_str(), 0640), 0);
    ASSERT_EQ(stat(output.c_str(), &before), 0);
    ASSERT_EQ(RunTool({"--thumbnail", "64", screen, output}).status, 0);
    ASSERT_EQ(stat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

}  // namespace
