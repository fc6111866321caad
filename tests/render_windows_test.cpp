// The Windows render command under Wine beside the Linux one: the same
// pictures, listings and --info lines for the same arguments, under names in
// any script, and what is Windows' own: backslashes, device names, a file
// known under another spelling, the console's Ctrl+C.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/png_read.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// The status a process ended by Ctrl+C has on Windows, STATUS_CONTROL_C_EXIT,
// as Wine gives it to Linux (its low byte).
constexpr int kControlCExit = 0xC000013A & 0xFF;

std::string Contents(const std::string& path) {
    Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Unix paths as a Windows program takes them: with backslashes, from the
// root of the current drive, which Wine maps to the Linux root.
std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Loose screens with their palette files, and a disk image, each under a
// Latin and a non-Latin name, in the folder "in".
class RenderWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "in");
        for (const char* name : {"plain", "Пейзаж", "Ωμέγα", "城堡", "Été à Paris"}) {
            std::string stem = std::string("in/") + name;
            dir.Write(stem + ".scr", MarkedScreen());
            dir.Write(stem + ".pal", FixturePalette(2));
            dir.Write(stem + " packed.scr", EncodeScreenBlocks(SampleScreenImage(), 4096));
            dir.Write(stem + " noise.scr", NoisyScreenImage());
            dir.Write(stem + ".dsk", SampleDiskImage(TestFormat::kData, true, 1));
        }
        screen = dir.File("in/Пейзаж.scr");
        image = dir.File("in/城堡.dsk");
    }
    TempDir dir;
    std::string screen;
    std::string image;
};

// The picture of a PNG file as any reader sees it: its size, colour type,
// pixel density and pixels. (The two commands compress it with different
// libraries, libdeflate and zlib, so its bytes differ.)
std::string Picture(const std::string& path) {
    RgbPng png;
    std::string error;
    if (!ReadRgbPng(path.c_str(), &png, &error)) return "unreadable: " + error;
    return std::to_string(png.width) + "x" + std::to_string(png.height) + " type " +
           std::to_string(png.colourType) + " at " + std::to_string(png.density.x) + "/" +
           std::to_string(png.density.y) + ": " + std::string(png.pixels.begin(), png.pixels.end());
}

// The pictures under `root`, by their paths inside it.
std::map<std::string, std::string> Pictures(const fs::path& root) {
    std::map<std::string, std::string> pictures;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            pictures[fs::relative(entry.path(), root).string()] = Picture(entry.path().string());
    return pictures;
}

TEST_F(RenderWindowsTest, TheSamePicturesAndLinesAsTheLinuxCommand) {
    const std::string programs[2] = {QPV_LINUX_RENDER, QPV_WINDOWS_RENDER};
    const struct {
        const char* name;
        std::vector<std::string> options;
    } kRuns[] = {
        {"Native", {}},
        {"Mode", {"--mode", "0"}},
        {"Size", {"--size", "333x217"}},
        {"Thumbnail", {"--thumbnail", "128"}},
    };
    for (const auto& r : kRuns) {
        SCOPED_TRACE(r.name);
        std::map<std::string, std::string> pictures[2];
        for (int i = 0; i < 2; ++i) {
            std::string out = dir.File(std::string(r.name) + "-" + std::to_string(i));
            fs::create_directory(out);
            std::vector<std::string> arguments = r.options;
            // The Windows command renders on threads, the Linux one on one.
            for (const std::string& a :
                 {std::string("-r"), std::string("-j"), std::string(i == 0 ? "1" : "4"),
                  std::string("--out-dir"), out, dir.File("in")})
                arguments.push_back(a);
            ToolRun run = RunProgram(programs[i], arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            pictures[i] = Pictures(out);
        }
        // Three loose screens and an image of three under each of five names.
        EXPECT_EQ(pictures[0].size(), 5u * (3 + 3));
        EXPECT_EQ(pictures[1], pictures[0]);
    }
    // Pictures on standard output, and the lines of --info and --list.
    const struct {
        std::vector<std::string> arguments;
        bool picture;
    } kTextRuns[] = {
        {{screen, "-"}, true},
        {{"--thumbnail", "96", image + "/RAW.SCR", "-"}, true},
        {{"--info", "-r", dir.File("in")}, false},
        {{"--list", image, dir.File("in/Été à Paris.dsk")}, false},
    };
    for (const auto& t : kTextRuns) {
        SCOPED_TRACE(t.arguments[0]);
        ToolRun runs[2];
        std::string shown[2];
        for (int i = 0; i < 2; ++i) {
            std::string out = dir.File("stdout-" + std::to_string(i));
            runs[i] = RunProgram(programs[i], t.arguments, t.picture ? out : "");
            EXPECT_EQ(runs[i].status, 0) << runs[i].err;
            shown[i] = t.picture ? Picture(out) : runs[i].out;
        }
        EXPECT_EQ(runs[1].err, runs[0].err);
        EXPECT_EQ(shown[1], shown[0]);
    }
}

TEST_F(RenderWindowsTest, BackslashesSeparateFoldersAndTheFilesOfADiskImage) {
    const struct {
        const char* name;
        std::string input;
        std::string shown;  // the name that --info gives it
    } kCases[] = {
        {"LooseFile", Backslashed(screen), Backslashed(screen)},
        {"FileOfADiskImage", Backslashed(image) + "\\RAW.SCR", Backslashed(image) + "\\RAW.SCR"},
        {"FileOfAUser", Backslashed(image) + "\\3\\RAW.PAL", Backslashed(image) + "\\3/RAW.PAL"},
        // The command joins names with a backslash where the path given has one.
        {"BothSeparators", image + "\\PACKED.SCR", image + "/PACKED.SCR"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string slashed = c.input;
        for (char& ch : slashed)
            if (ch == '\\') ch = '/';
        std::string expected = dir.File(std::string(c.name) + "-linux.png");
        ASSERT_EQ(RunProgram(QPV_LINUX_RENDER, {slashed, expected}).status, 0);
        std::string output = dir.File(std::string(c.name) + ".png");
        ToolRun run = RunTool({c.input, Backslashed(output)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Picture(output), Picture(expected));
        // JSON doubles each backslash.
        std::string json;
        for (char ch : c.shown) json += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        ToolRun info = RunTool({"--info", c.input});
        EXPECT_EQ(info.out.rfind("{\"file\":\"" + json + "\"", 0), 0u) << info.out;
    }
}

TEST_F(RenderWindowsTest, DevicesAndFoldersAreRefusedAndLeftAsTheyAre) {
    fs::create_directory(dir.path() / "folder");
    const char* kDevices[] = {"NUL",      "nul.png", "CON",     "Com1",       "LPT9.txt",
                              "AUX .png", "PRN:",    "CONOUT$", "\\\\.\\NUL", "//./nul"};
    for (const char* device : kDevices) {
        SCOPED_TRACE(device);
        std::string output = device[0] == '\\' || device[0] == '/' ? device : dir.File(device);
        ToolRun run = RunTool({screen, output});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "quorvel-render: " + output + ": not a regular file; it is left as it is\n");
    }
    // Names that only begin as a device does are files.
    for (const char* name : {"COM10.png", "console.png", "nullify.png"}) {
        SCOPED_TRACE(name);
        ToolRun run = RunTool({screen, dir.File(name)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(dir.File(name)));
    }
    ToolRun run = RunTool({screen, Backslashed(dir.File("folder"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quorvel-render: " + Backslashed(dir.File("folder")) +
                           ": cannot write: Is a directory\n");
    EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
}

TEST_F(RenderWindowsTest, NoOutputReplacesAnInputUnderAnotherSpelling) {
    const std::string original = Contents(screen);
    const std::string palette = Contents(dir.File("in/Пейзаж.pal"));
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } kCases[] = {
        {"Backslashes",
         {screen, Backslashed(screen)},
         Backslashed(screen) + ": would replace the screen file " + screen},
        {"OtherCase",
         {screen, dir.File("in/пейзаж.SCR")},
         dir.File("in/пейзаж.SCR") + ": would replace the screen file " + screen},
        {"ThePaletteFile",
         {screen, dir.File("in\\Пейзаж.pal")},
         dir.File("in\\Пейзаж.pal") + ": would replace the palette file " +
             dir.File("in/Пейзаж.pal")},
        {"TheDiskImage",
         {image + "\\RAW.SCR", Backslashed(image)},
         Backslashed(image) + ": would replace the disk image " + image},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + c.message + "\n");
    }
    EXPECT_EQ(Contents(screen), original);
    EXPECT_EQ(Contents(dir.File("in/Пейзаж.pal")), palette);
}

// Windows takes names that differ only in case as one: two files of a disk
// image, or two loose files, whose outputs differ so are one output, and the
// second is said to have the first one's output, as for names that are the
// same. The Linux command writes both.
TEST_F(RenderWindowsTest, OutputsDifferingOnlyInCaseAreOneOutput) {
    std::string disk = dir.Write(
        "cases.dsk", DiskImageOf({{0, "pic.SCR", MarkedScreen()}, {0, "PIC.SCR", RunScreen()}}));
    fs::create_directories(dir.path() / "loose" / "upper");
    std::string lower = dir.Write("loose/title.scr", MarkedScreen());
    std::string upper = dir.Write("loose/upper/TITLE.scr", RunScreen());
    const struct {
        const char* name;
        std::vector<std::string> inputs;
        std::string second;
        std::string output;
    } kCases[] = {
        {"DiskImage", {disk}, disk + "/PIC.SCR", "cases/pic.png"},
        {"LooseFiles", {lower, upper}, upper, "title.png"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string out = dir.File(std::string("out-") + c.name);
        std::vector<std::string> arguments = {"--out-dir", out};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        ToolRun run = RunProgram(QPV_WINDOWS_RENDER, arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "1 written, 1 failed\n");
        EXPECT_NE(run.err.find(c.second + ": same output name as "), std::string::npos) << run.err;
        EXPECT_EQ(Pictures(out).size(), 1u);
        ToolRun linux = RunProgram(QPV_LINUX_RENDER, arguments);
        EXPECT_EQ(linux.status, 0) << linux.err;
    }
}

TEST_F(RenderWindowsTest, CtrlCLeavesNoTemporaryFile) {
    // Enough large pictures that the run is still writing when Ctrl+C comes.
    fs::create_directory(dir.path() / "many");
    Bytes noise = NoisyScreenImage();
    for (int i = 0; i < 150; ++i) dir.Write("many/" + std::to_string(i) + ".scr", noise);
    std::string out = dir.File("out");
    fs::create_directory(out);
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            if (entry.path().filename().string().rfind(".qr-", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    };
    pid_t pid =
        StartTool({"-r", "-j", "4", "--size", "2048x2048", "--out-dir", out, dir.File("many")},
                  dir.File("stdout"), dir.File("stderr"));
    ASSERT_GT(pid, 0);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporaries().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(temporaries().empty()) << "the run wrote nothing to interrupt";
    // Wine gives the signal to the program as the console's Ctrl+C.
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), kControlCExit);
    // A file deleted while it is open goes once its handles are closed: under
    // Wine, by its server, just after the process ends.
    giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!temporaries().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_EQ(Contents(dir.File("stdout")), "");
}

// On a console the run shows its progress, redrawn over itself with carriage
// returns and spaces, never with an escape sequence that an older console or
// Wine's shows as text.
TEST_F(RenderWindowsTest, ProgressOnAConsoleWithoutEscapeSequences) {
    std::string out = dir.File("out");
    fs::create_directory(out);
    ToolSetup setup;
    setup.err = ToolStream::kTerminal;
    ToolRun run = RunToolWith({"-r", "--out-dir", out, dir.File("in")}, setup);
    ASSERT_EQ(run.status, 0) << run.terminal;
    // What Wine's console draws on the terminal: the text, among its own
    // control sequences (CSI ... final letter), which go.
    std::string shown;
    for (size_t i = 0; i < run.terminal.size(); ++i) {
        if (run.terminal.compare(i, 2, "\x1b[") == 0) {
            size_t end = run.terminal.find_first_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        shown += run.terminal[i];
    }
    EXPECT_NE(shown.find("30/30 files"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("[K"), std::string::npos) << shown;
}

}  // namespace
