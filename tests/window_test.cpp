// The viewer as a user meets it, on the in-memory back end: the real WinMain and
// window procedure, driven through the menu, the Open dialog and resizing, with
// the client area's pixels checked after every step. Every test runs on both
// paint paths that ship: from the queue, as on Windows, and from draw requests
// outside the queue, as the GTK viewer paints.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/memory_window.h"
#include "render/indexed_bitmap.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/window_classes.h"
#include "viewer/picture_state.h"
#include "win32/resources.h"

namespace {

// Colours here are compared as 0xRRGGBB with the top byte zero, the form that Packed and
// PicturePixel build and that MemoryPixel's results are matched against.
constexpr uint32_t kBlack = 0x000000;

// Puts element 0 in the highest of the three bytes: {0x12, 0x34, 0x56} becomes 0x123456. The casts
// come before the shifts, so these are done on unsigned 32-bit values.
uint32_t Packed(const Rgb& colour) {
    return uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | colour[2];
}

// Looks the window up by class and title on each call instead of keeping a handle, so the result
// is null once the window is gone. The tests of exit, closing and failed start rely on that null.
HWND ViewerWindow() { return FindWindowA("PictureViewerClass", "Quorvel Picture Viewer"); }

struct ClientSize {
    int width;
    int height;
};

ClientSize ClientOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return ClientSize{client.right - client.left, client.bottom - client.top};
}

// The colour of picture pixel (x, y) of the bitmap the viewer holds, 0xRRGGBB.
uint32_t PicturePixel(const IndexedBitmap& bitmap, int x, int y) {
    // Two lookups: the byte at (x, y) is a pen, and the pen selects the entry in the bitmap's own
    // colour table. A wrong palette therefore shows up as well as a wrong pen.
    const RGBQUAD& entry = BitmapColours(&bitmap)[BitmapRow(&bitmap, unsigned(y))[x]];
    return uint32_t(entry.rgbRed) << 16 | uint32_t(entry.rgbGreen) << 8 | entry.rgbBlue;
}

// Counts the client pixels that differ from the held picture stretched over the
// whole client area by nearest-neighbour sampling at pixel centres, and
// describes the first.
int StretchMismatches(HWND window, std::string* first) {
    // Read at the time of the check, since a later open may replace the bitmap.
    const IndexedBitmap* bitmap = gPictureState.bitmap;
    if (bitmap == nullptr) {
        *first = "no picture is held";
        // No count of mismatches can be -1, so a caller expecting 0 fails here instead of passing
        // because nothing was compared.
        return -1;
    }
    ClientSize size = ClientOf(window);
    int mismatches = 0;
    for (int y = 0; y < size.height; ++y) {
        // The centre of row y is (y + 1/2) / height of the way down; doubling both sides keeps it
        // in integers. At height 517 with 200 picture rows, y = 516 gives 1033 * 200 / 1034 = 199,
        // the last row. Since 2y + 1 is less than 2 * height, the result stays inside the picture.
        int sy = int((2 * int64_t(y) + 1) * kPictureHeight / (2 * int64_t(size.height)));
        for (int x = 0; x < size.width; ++x) {
            // The same for columns. In a client area 97 wide over 640 picture columns, x = 0 gives
            // 640 / 194 = 3, so the first column shown is picture column 3, not 0.
            int sx = int((2 * int64_t(x) + 1) * kPictureWidth / (2 * int64_t(size.width)));
            uint32_t want = PicturePixel(*bitmap, sx, sy);
            uint32_t got = MemoryPixel(window, x, y);
            if (got == want) continue;
            // The old value is tested, so only the first mismatch is described while all of them
            // are counted.
            if (mismatches++ == 0) {
                char text[128];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, picture (%d, %d) is %06X", x, y,
                              unsigned(got), sx, sy, unsigned(want));
                *first = text;
            }
        }
    }
    return mismatches;
}

// The first pixels of client line 0 show `pens` in `colours`, each pen
// `clientPixels` client pixels wide.
void ExpectFirstPixels(HWND window, const Rgb (&colours)[16], const std::vector<int>& pens,
                       int clientPixels = 1) {
    // Integer division repeats each pen: with 8 pens at 2 client pixels, x runs from 0 to 15, and
    // x = 4 and x = 5 both look up pen 2.
    for (int x = 0; x < int(pens.size()) * clientPixels; ++x) {
        EXPECT_EQ(MemoryPixel(window, x, 0), Packed(colours[pens[size_t(x / clientPixels)]])) << x;
    }
}

void ExpectShowsPicture(HWND window) {
    std::string first;
    EXPECT_EQ(StretchMismatches(window, &first), 0) << first;
}

// Counts the wrong pixels and reports once, so a wholly wrong window gives one failure and not one
// for each pixel.
void ExpectAll(HWND window, uint32_t colour) {
    ClientSize size = ClientOf(window);
    int wrong = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) wrong += MemoryPixel(window, x, y) != colour;
    EXPECT_EQ(wrong, 0) << "pixels not " << std::hex << colour;
}

// Pixels go row by row from the top, without the dimensions, so two snapshots are comparable only
// if the client area kept its size between them.
std::vector<uint32_t> Snapshot(HWND window) {
    ClientSize size = ClientOf(window);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) pixels.push_back(MemoryPixel(window, x, y));
    return pixels;
}

// The buffer starts as an empty string, so an item without text gives "". Looking up by position
// also reaches entries that open a submenu, which have no command to look up by.
std::string MenuText(HMENU menu, int position) {
    char text[64] = "";
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// WinMain does not return until the viewer ends, so a test first queues all its steps and then
// starts the viewer, which runs them in order from inside its wait for input. A failed ASSERT in a
// step leaves only that step; the later ones, Exit among them, are still queued.
class ViewerWindowTest : public ::testing::TestWithParam<MemoryPaintPath> {
protected:
    void SetUp() override {
        MemoryReset();
        // Set after the reset, so that nothing the reset does can undo the choice.
        MemorySetPaintPath(GetParam());
    }
    void TearDown() override { MemoryReset(); }

    // Queues a step that runs when the viewer waits for the user, with its
    // main window.
    static void Then(std::function<void(HWND)> step) {
        // The step is captured by value because Then returns long before it runs. The window is
        // looked up inside, since it does not exist yet when the step is queued.
        MemoryOnIdle([step] {
            HWND window = ViewerWindow();
            ASSERT_NE(window, nullptr);
            step(window);
        });
    }
    static void Choose(UINT command) {
        Then([command](HWND window) { ASSERT_TRUE(MemoryChooseMenuItem(window, command)); });
    }
    static void Open(const std::string& path) {
        Then([path](HWND window) {
            // The answer must be in place before the command is chosen, because handling the
            // command is what brings up the dialog.
            MemoryAnswerOpen(path);
            ASSERT_TRUE(MemoryChooseMenuItem(window, CMD_OPEN));
        });
    }
    static void Resize(int width, int height) {
        Then([=](HWND window) { ASSERT_TRUE(MemoryResize(window, width, height)); });
    }

    // Runs the viewer through the queued steps, then File > Exit; the viewer's
    // exit status.
    static int RunViewer() {
        // Queued behind everything the test has asked for, so call RunViewer last. Without this
        // step the viewer would go on waiting after the others had run.
        Choose(CMD_EXIT);
        // An array, because WinMain takes a pointer to writable characters.
        char commandLine[] = "";
        return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    }

    // Lives as long as the test object, so files written while queuing are still there when the
    // steps open them.
    TempDir dir_;
};

TEST_P(ViewerWindowTest, ComesUpBlackWithItsTitleAndMenu) {
    Then([](HWND window) {
        char title[64] = "";
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, "Quorvel Picture Viewer");
        // At least one paint must have happened, so the black below is checked on a window that
        // has been painted.
        EXPECT_GE(MemoryPaintCount(window), 1);
        ExpectAll(window, kBlack);

        HMENU bar = GetMenu(window);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(GetMenuItemCount(bar), 2);
        EXPECT_EQ(MenuText(bar, 0), "File");
        EXPECT_EQ(MenuText(bar, 1), "View");

        HMENU file = GetSubMenu(bar, 0);
        ASSERT_EQ(GetMenuItemCount(file), 3);
        EXPECT_EQ(MenuText(file, 0), "Open...");
        EXPECT_EQ(GetMenuItemID(file, 0), UINT(CMD_OPEN));
        EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(MenuText(file, 2), "Exit");
        EXPECT_EQ(GetMenuItemID(file, 2), UINT(CMD_EXIT));

        HMENU view = GetSubMenu(bar, 1);
        ASSERT_EQ(GetMenuItemCount(view), 1);
        EXPECT_EQ(MenuText(view, 0), "Mode");
        HMENU mode = GetSubMenu(view, 0);
        ASSERT_EQ(GetMenuItemCount(mode), 3);
        const UINT commands[3] = {CMD_MODE0, CMD_MODE1, CMD_MODE2};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(MenuText(mode, i), "Mode " + std::to_string(i));
            EXPECT_EQ(GetMenuItemID(mode, i), commands[i]);
            // The mask keeps just these two flags; 0 means that no mode is ticked or greyed before
            // a picture is open.
            EXPECT_EQ(GetMenuState(mode, UINT(i), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED), 0u);
        }
    });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, StaysBlackBeforeAnyPictureWhateverTheCommandOrSize) {
    Choose(CMD_MODE2);
    Then([](HWND window) { ExpectAll(window, kBlack); });
    Resize(1000, 700);
    Then([](HWND window) { ExpectAll(window, kBlack); });
    Open(dir_.File("missing.scr"));
    Then([](HWND window) { ExpectAll(window, kBlack); });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, OpenAsksWithTheViewersDialog) {
    Then([](HWND window) {
        MemoryCancelOpen();
        ASSERT_TRUE(MemoryChooseMenuItem(window, CMD_OPEN));
    });
    // A separate step, so the request is examined after the command that made it has been handled.
    Then([](HWND window) {
        ASSERT_EQ(MemoryOpenCalls(), 1);
        const OpenRequest& request = MemoryLastOpen();
        EXPECT_EQ(request.structSize, DWORD(OPENFILENAME_SIZE_VERSION_400A));
        EXPECT_EQ(request.owner, window);
        EXPECT_EQ(request.title, "Open");
        ASSERT_EQ(request.filters.size(), 2u);
        EXPECT_EQ(request.filters[0].name, "Quorvel Screen File (*.scr)");
        EXPECT_EQ(request.filters[0].patterns, std::vector<std::string>{"*.scr"});
        EXPECT_EQ(request.filters[1].name, "All files (*.*)");
        EXPECT_EQ(request.filters[1].patterns, std::vector<std::string>{"*.*"});
        EXPECT_EQ(request.filterIndex, 1u);
        EXPECT_EQ(request.initialFile, "");
        EXPECT_EQ(request.initialDirectory, "");
        EXPECT_EQ(request.maxFile, 261u);
        // An exact match: with no OFN_FILEMUSTEXIST, the dialog itself does not turn away a path
        // that names no file.
        EXPECT_EQ(request.flags, DWORD(OFN_EXPLORER));
    });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, PictureFillsTheClientAreaDoubledInWidthOnly) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    Resize(1280, 200);
    Open(path);
    Then([](HWND window) {
        ExpectShowsPicture(window);
        // Mode 1, built-in palette: the byte 0x88 at the start of line 0 is
        // pens 3, 3, 0, 0, 0, 0, 0, 0, each picture pixel two client pixels wide.
        ExpectFirstPixels(window, kBuiltInColours, kMarkedFirstPens[1], 2);
        EXPECT_EQ(MemoryPixel(window, 0, 1), Packed(kBuiltInColours[1]));  // 0xF0 on line 1
        // The far corner: 2559 * 640 / 2560 is 639, so this is the picture's last column on its
        // last line.
        EXPECT_EQ(MemoryPixel(window, 1279, 199), Packed(kBuiltInColours[2]));
    });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, ResizingRepaintsTheWholeStretchedPicture) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    Open(path);
    // Odd ratios both ways, and a client area smaller than the picture.
    const ClientSize sizes[] = {{333, 517}, {640, 200}, {1921, 7}, {97, 450}, {1, 1}};
    // At 1 x 1 the single pixel samples the middle of the picture, (320, 100).
    for (ClientSize size : sizes) {
        Resize(size.width, size.height);
        Then([size](HWND window) {
            ASSERT_EQ(ClientOf(window).width, size.width);
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
            ExpectShowsPicture(window);  // no unpainted or erased pixel is left
        });
    }
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, ModeCommandsRedrawWithTheBuiltInPalette) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    // The picture's own size, so one client pixel is one pen.
    Resize(640, 200);
    Open(path);
    Choose(CMD_MODE2);
    Then([](HWND window) {
        ExpectShowsPicture(window);
        ExpectFirstPixels(window, kBuiltInColours, kMarkedFirstPens[2]);
    });
    Choose(CMD_MODE0);
    Then([](HWND window) { ExpectFirstPixels(window, kBuiltInColours, kMarkedFirstPens[0]); });
    // Opening the file again starts from the palette's mode 1.
    Open(path);
    Then([](HWND window) { ExpectFirstPixels(window, kBuiltInColours, kMarkedFirstPens[1]); });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, CancelledOpenChangesAndRepaintsNothing) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    Open(path);
    // Shared pointers, because each step holds its own copy of its captures: the first step fills
    // the values while the viewer runs and the second reads the same ones.
    auto before = std::make_shared<std::vector<uint32_t>>();
    auto paints = std::make_shared<int>();
    Then([=](HWND window) {
        *before = Snapshot(window);
        *paints = MemoryPaintCount(window);
        MemoryCancelOpen();
        ASSERT_TRUE(MemoryChooseMenuItem(window, CMD_OPEN));
    });
    Then([=](HWND window) {
        EXPECT_EQ(MemoryPaintCount(window), *paints);
        EXPECT_EQ(Snapshot(window), *before);
        // Equal snapshots alone could be two black windows; this shows that the picture is still
        // held and drawn.
        ExpectShowsPicture(window);
    });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, UnreadableFileKeepsThePreviousPicture) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    Open(path);
    auto before = std::make_shared<std::vector<uint32_t>>();
    Then([=](HWND window) { *before = Snapshot(window); });
    Open(dir_.File("missing.scr"));
    Then([=](HWND window) { EXPECT_EQ(Snapshot(window), *before); });
    Open(dir_.path().string());  // a folder
    Then([=](HWND window) { EXPECT_EQ(Snapshot(window), *before); });
    // The mode commands change nothing until the next successful open.
    Choose(CMD_MODE2);
    Then([=](HWND window) { EXPECT_EQ(Snapshot(window), *before); });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, PaletteFileNamedInCapitalsIsFoundAsOnWindows) {
    // Files copied off a disk: TITRE.WIN, drawn as a screen, with TITRE.PAL
    // in mode 2, where the viewer names TITRE.pal.
    std::string path = dir_.Write("TITRE.WIN", MarkedScreen());
    dir_.Write("TITRE.PAL", FixturePalette(2));
    Resize(640, 200);
    Open(path);
    Then([](HWND window) {
        ExpectShowsPicture(window);
        ExpectFirstPixels(window, kFixtureColours, kMarkedFirstPens[2]);
    });
    // The palette file's mode holds.
    Choose(CMD_MODE0);
    Then([](HWND window) { ExpectFirstPixels(window, kFixtureColours, kMarkedFirstPens[2]); });
    EXPECT_EQ(RunViewer(), 0);
}

TEST_P(ViewerWindowTest, ExitReleasesEveryPictureBuffer) {
    std::string path = dir_.Write("MARKED.SCR", MarkedScreen());
    dir_.Write("MARKED.pal", FixturePalette(2));
    Open(path);
    // The second open covers replacing buffers already held, besides releasing the last ones at
    // exit.
    Open(path);
    EXPECT_EQ(RunViewer(), 0);
    EXPECT_EQ(ViewerWindow(), nullptr);
    EXPECT_EQ(gPictureState.bitmap, nullptr);
    EXPECT_EQ(gPictureState.screenImage, nullptr);
    EXPECT_EQ(gPictureState.screenFileData, nullptr);
    EXPECT_EQ(gPictureState.paletteFileData, nullptr);
    // Shows that the viewer did not end before it had run every queued step.
    EXPECT_EQ(MemoryIdleStepsLeft(), 0u);
}

TEST_P(ViewerWindowTest, ClosingTheWindowEndsLikeExit) {
    // RunViewer is not used here: closing must end the message loop by itself, with no Exit step
    // queued behind it.
    Then([](HWND window) { ASSERT_TRUE(MemoryClickClose(window)); });
    char commandLine[] = "";
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT), 0);
    EXPECT_EQ(ViewerWindow(), nullptr);
}

TEST_P(ViewerWindowTest, FailedStartReturnsTheInstanceAndShowsNothing) {
    // The class name is taken already, so registering the viewer's fails.
    ASSERT_NE(RegisterTestClass("PictureViewerClass"), 0);
    char commandLine[] = "";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    int status = WinMain(instance, nullptr, commandLine, SW_SHOWDEFAULT);
    // The handle is narrowed to int as the status is, so on a 64-bit build only its low 32 bits
    // are compared.
    EXPECT_EQ(status, int(reinterpret_cast<intptr_t>(instance)));
    // 0 is what a normal exit returns, so a failed start must be distinguishable from it.
    EXPECT_NE(status, 0);
    EXPECT_EQ(ViewerWindow(), nullptr);
}

}  // namespace

// Outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of the
// argument's type.
void PrintTo(MemoryPaintPath path, std::ostream* out) {
    *out << (path == MemoryPaintPath::kQueue ? "from the queue" : "from draw requests");
}

namespace {

// Runs each TEST_P above once per paint path. The names are given separately from PrintTo's text
// because a test name may not contain spaces.
INSTANTIATE_TEST_SUITE_P(PaintPaths, ViewerWindowTest,
                         ::testing::Values(MemoryPaintPath::kQueue, MemoryPaintPath::kDrawRequests),
                         [](const ::testing::TestParamInfo<MemoryPaintPath>& info) {
                             return info.param == MemoryPaintPath::kQueue ? "FromTheQueue"
                                                                          : "FromDrawRequests";
                         });

}  // namespace
