// The Explorer thumbnail provider, cross-built for Windows, driven under Wine
// by its COM client (tests/explorer/thumbnail_client.cpp): registered, created
// with CoCreateInstance, initialised with a stream on each fixture file. Its
// bitmaps must hold the pixels of the render command's --thumbnail of the same
// files; a Windows program and a failing stream are refused. The whole suite
// runs in one process (one Wine prefix), each test checking one property of
// the client's one run. (The client's REPEATS, 0 here, times the provider.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/disk_writer.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace {

// The files and the sides asked of each: the shape's rounding shows at 96 and
// 100, and 2,000 is beyond the largest side drawn, 1,024. Windows are drawn in
// their own shape, a tall one's longer side its height. A mode-0 picture is
// shown in mode 0, the mode its bytes show.
struct Case {
    const char* file;
    int side;
    int longer;  // the thumbnail's longer side as drawn
};
const Case kCases[] = {
    {"screen.scr", 256, 256},   {"screen.scr", 100, 100},   {"packed.scr", 96, 96},
    {"sample.dsk", 256, 256},   {"system.dsk", 2000, 1024}, {"title.win", 100, 100},
    {"tall.win", 96, 96},       {"windows.dsk", 128, 128},  {"self.go1", 128, 128},
    {"overscan.dsk", 128, 128}, {"mode0.scr", 128, 128},
};

// Files refused as their stream lacks what lies beside them: a pair's halves and a
// sprite bank, named so by their disk headers.
const char* const kRefused[] = {"pair.go1", "pair.go2", "sprites.spr"};

// The path under Wine's drive Z:, the Linux root.
std::string WinePath(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

class ExplorerThumbnailTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        dir_->Write("screen.scr", HeaderedScreen("SCREEN  SCR", SampleScreenImage()));
        dir_->Write("packed.scr", EncodeScreenBlocks(SampleScreenImage(), 4096));
        dir_->Write("mode0.scr", HeaderedScreen("MODE0   SCR", RealScreenImage(0, 3)));
        dir_->Write("sample.dsk", SampleDiskImage(TestFormat::kData, true, 1));
        dir_->Write("system.dsk", SampleDiskImage(TestFormat::kSystem, false, 2));
        Bytes title = OnDisk(SampleWindowBody(161, 50));
        dir_->Write("title.win", title);
        dir_->Write("tall.win", EncodeScreenBlocks(SampleWindowBody(24, 120), 4096));
        dir_->Write("windows.dsk", DiskImageOf({{0, "TITLE.WIN", title},
                                                {0, "TITLE.PAL", FixturePalette(0)},
                                                {0, "TITLE.KIT", Bytes(32, 0x5A)}}));
        Bytes program{'M', 'Z'};
        program.resize(4096, 0x90);
        dir_->Write("program.exe", program);
        const uint8_t inks[16] = {0, 26, 6, 18, 2, 24, 20, 8, 13, 1, 3, 9, 4, 10, 12, 14};
        Bytes pair = PairMemory(0, nullptr, inks);
        dir_->Write("self.go1", SelfDisplayingFile(kSelfDisplayingLayout, 0, inks));
        dir_->Write("overscan.dsk", DiskImageOf({{0, "PAIR.GO1", PairFirstHalf(pair)},
                                                 {0, "PAIR.GO2", PairSecondHalf(pair)}}));
        dir_->Write("pair.go1", PairFirstHalf(pair));
        dir_->Write("pair.go2", PairSecondHalf(pair));
        dir_->Write("sprites.spr", OnDisk(SpriteBankBody(16), "SPRITES SPR"));

        std::string prefix = dir_->File("prefix");
        setenv("WINEPREFIX", prefix.c_str(), 1);
        setenv("WINEARCH", "win64", 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree=d;mshtml=d;winemenubuilder.exe=d", 1);
        setenv("HOME", dir_->File("").c_str(), 1);
        ToolRun boot = RunProgram("/usr/bin/wineboot", {"-i"});
        ASSERT_EQ(boot.status, 0) << boot.err;

        std::vector<std::string> arguments{WinePath(QPV_THUMBNAIL_CLIENT),
                                           WinePath(QPV_THUMBNAIL_DLL), "0"};
        for (const Case& c : kCases)
            arguments.push_back(std::to_string(c.side) + ":" + WinePath(dir_->File(c.file)));
        arguments.push_back("256:" + WinePath(dir_->File("program.exe")));
        for (const char* file : kRefused) arguments.push_back("256:" + WinePath(dir_->File(file)));
        run_ = new ToolRun(RunProgram(WineLoader(), arguments));
        RunProgram("/usr/bin/wineserver", {"-k"});
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }

    // The Wine loader that runs a 64-bit program in the process it starts.
    static std::string WineLoader() { return "/usr/lib/wine/wine64"; }

    // What the client printed after `start` on the line that begins with it.
    static std::string Said(const std::string& start) {
        for (std::string line : Lines(run_->out)) {
            // The client's standard output is in text mode: lines end in CR LF.
            if (line.ends_with('\r')) line.pop_back();
            if (line == start) return "";
            if (line.starts_with(start + " ")) return line.substr(start.size() + 1);
        }
        return "(nothing)";
    }
    static std::string SaidOf(const std::string& file, int side) {
        return Said(WinePath(dir_->File(file)) + " " + std::to_string(side));
    }

    static TempDir* dir_;
    static ToolRun* run_;
};

TempDir* ExplorerThumbnailTest::dir_ = nullptr;
ToolRun* ExplorerThumbnailTest::run_ = nullptr;

TEST_F(ExplorerThumbnailTest, ClientRuns) { ASSERT_EQ(run_->status, 0) << run_->err << run_->out; }

TEST_F(ExplorerThumbnailTest, PixelsAreTheRenderCommandsThumbnail) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.side));
        std::string png = dir_->File(std::string(c.file) + ".png");
        ToolRun render =
            RunTool({"--thumbnail", std::to_string(c.longer), dir_->File(c.file), png});
        ASSERT_EQ(render.status, 0) << render.err;
        RgbPng expected;
        std::string error;
        ASSERT_EQ(ReadRgbPng(png.c_str(), &expected, &error), 1) << error;
        EXPECT_EQ(SaidOf(c.file, c.side),
                  "ok " + std::to_string(expected.width) + " " + std::to_string(expected.height));
        Bytes drawn =
            ReadFileBytes(dir_->File(std::string(c.file) + "." + std::to_string(c.side) + ".rgb"));
        ASSERT_EQ(drawn.size(), expected.pixels.size());
        size_t differ = 0;
        while (differ < drawn.size() && drawn[differ] == expected.pixels[differ]) ++differ;
        EXPECT_EQ(differ, drawn.size()) << "the bitmap's pixels differ from byte " << differ;
    }
}

TEST_F(ExplorerThumbnailTest, RefusesWindowsProgramsAndFailingStreams) {
    EXPECT_EQ(SaidOf("program.exe", 256), "refused 0x80004005");
    for (const char* file : kRefused) EXPECT_EQ(SaidOf(file, 256), "refused 0x80004005") << file;
    // The stream's own error, STG_E_READFAULT.
    EXPECT_EQ(Said("failing-stream refused"), "0x8003001e");
}

TEST_F(ExplorerThumbnailTest, DrawsTheSameFromShortReads) {
    EXPECT_EQ(Said("short-reads same"), "");
}

TEST_F(ExplorerThumbnailTest, DrawsTheSameOnManyThreadsAtOnce) {
    EXPECT_EQ(Said("threads same"), "");
}

TEST_F(ExplorerThumbnailTest, UnloadsOnlyWithNothingAlive) {
    EXPECT_EQ(Said("can-unload S_FALSE"), "S_OK");
}

TEST_F(ExplorerThumbnailTest, UnregisteringRemovesTheClass) {
    // REGDB_E_CLASSNOTREG.
    EXPECT_EQ(Said("unregistered 0x80040154"), "");
}

}  // namespace
