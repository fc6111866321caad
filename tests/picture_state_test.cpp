// The viewer core: the one picture state through its four states (Empty,
// Shown, Stale, Unshown), the mode rule, and the memory it holds.
#include "viewer/picture_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_files.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QPV_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QPV_LEAK_CHECKER 1
#endif
#ifdef QPV_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const PictureState& State() { return gPictureState; }

// The pens of `count` pixels of picture row `row` from column `x`.
std::vector<int> Pens(unsigned row, unsigned x, unsigned count) {
    const uint8_t* pixels = BitmapRow(State().bitmap, row);
    return std::vector<int>(pixels + x, pixels + x + count);
}

// Every pixel, top row first.
std::vector<uint8_t> AllPixels() {
    std::vector<uint8_t> pixels;
    for (unsigned row = 0; row < kPictureHeight; ++row) {
        const uint8_t* line = BitmapRow(State().bitmap, row);
        pixels.insert(pixels.end(), line, line + kPictureWidth);
    }
    return pixels;
}

// Colour slot `slot` of the bitmap's colour table.
Rgb Slot(unsigned slot) {
    const RGBQUAD& entry = BitmapColours(State().bitmap)[slot];
    return Rgb{entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
}

std::vector<Rgb> Slots() {
    std::vector<Rgb> slots;
    for (unsigned slot = 0; slot < 16; ++slot) slots.push_back(Slot(slot));
    return slots;
}

const std::vector<Rgb> kBuiltIn(std::begin(kBuiltInColours), std::end(kBuiltInColours));
const std::vector<Rgb> kFixture(std::begin(kFixtureColours), std::end(kFixtureColours));

#ifndef QPV_LEAK_CHECKER
// The heap bytes in use, for a count of what a run of opens leaves behind.
size_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

// Whether the state holds no file bytes and no screen image.
void ExpectNoData() {
    EXPECT_EQ(State().screenFileData, nullptr);
    EXPECT_EQ(State().screenFileSize, 0);
    EXPECT_EQ(State().paletteFileData, nullptr);
    EXPECT_EQ(State().paletteFileSize, 0);
    EXPECT_EQ(State().screenImage, nullptr);
}

class PictureStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPictureState(); }
    void TearDown() override { ReleasePictureState(); }

    TempDir dir;
};

TEST_F(PictureStateTest, EmptyStateDrawsNothingOnAModeCommand) {
    ExpectNoData();
    EXPECT_EQ(State().bitmap, nullptr);
    EXPECT_EQ(State().currentPalette.bytes, nullptr);
    for (int mode : {0, 2, 1}) {
        SetViewMode(mode);
        EXPECT_EQ(State().bitmap, nullptr);
        EXPECT_EQ(State().screenImage, nullptr);
    }
}

TEST_F(PictureStateTest, WithoutPaletteFileTheModeCommandRedrawsUntilTheNextOpen) {
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    OpenPicture(screen.c_str());
    ASSERT_NE(State().bitmap, nullptr);
    EXPECT_TRUE(IsBuiltInPalette(State().currentPalette));
    EXPECT_EQ(State().paletteFileData, nullptr);
    EXPECT_EQ(State().mode, 1);
    EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[1]);
    EXPECT_EQ(Slots(), kBuiltIn);

    const IndexedBitmap* shown = State().bitmap;
    for (int mode : {2, 0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        SetViewMode(mode);
        EXPECT_EQ(State().mode, mode);
        EXPECT_EQ(State().bitmap, shown);  // drawn again, not made again
        EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[mode]);
    }

    // Every load starts again from the palette's mode.
    OpenPicture(screen.c_str());
    EXPECT_EQ(State().mode, 1);
    EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[1]);
}

TEST_F(PictureStateTest, APaletteFileFixesTheModeAndTheColours) {
    struct Case {
        const char* name;
        Bytes paletteFile;
        int mode;
    };
    const Case cases[] = {
        {"ModeByteZero", FixturePalette(0), 0},
        {"ModeByteTwoBehindDiskHeader", Concat(DiskHeader("PIC     PAL"), FixturePalette(2)), 2},
        {"ModeByteOutOfRangeMeansZero", FixturePalette(7), 0},
        {"ModeByteOneIsNotTheBuiltInPalette", FixturePalette(1), 1},
    };
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("PIC.pal", c.paletteFile);
        OpenPicture(screen.c_str());
        ASSERT_NE(State().bitmap, nullptr);
        EXPECT_FALSE(IsBuiltInPalette(State().currentPalette));
        EXPECT_EQ(State().mode, c.mode);
        EXPECT_EQ(Slots(), kFixture);
        for (int command : {0, 1, 2}) {
            SetViewMode(command);
            EXPECT_EQ(State().mode, c.mode);
            EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[c.mode]);
        }
    }
}

TEST_F(PictureStateTest, AnEmptyScreenFileIsBlankInTheBuiltInPaletteWithoutLookingForOne) {
    std::string screen = dir.Write("EMPTY.SCR", Bytes{});
    dir.Write("EMPTY.pal", FixturePalette(0));  // there, but not to be read
    OpenPicture(screen.c_str());
    ASSERT_NE(State().bitmap, nullptr);
    ASSERT_NE(State().screenImage, nullptr);
    EXPECT_EQ(State().screenFileSize, 0);
    EXPECT_EQ(std::vector<uint8_t>(State().screenImage, State().screenImage + 16384),
              std::vector<uint8_t>(16384, 0));
    EXPECT_EQ(State().paletteFileData, nullptr);
    EXPECT_TRUE(IsBuiltInPalette(State().currentPalette));
    EXPECT_EQ(State().mode, 1);
    EXPECT_EQ(AllPixels(), std::vector<uint8_t>(kPictureWidth * kPictureHeight, 0));
    EXPECT_EQ(Slot(0), (Rgb{0xFF, 0xFF, 0xFF}));  // pen 0 is white
}

// Files already in memory follow the rules of the files the open reads: the
// palette file's record behind a disk header or none, the built-in palette
// without one.
TEST_F(PictureStateTest, FilesInMemoryOpenAsFilesRead) {
    struct Case {
        const char* name;
        Bytes screen;
        Bytes palette;
        bool builtIn;
        int mode;
    };
    const Case cases[] = {
        {"NoPaletteFile", MarkedScreen(), {}, true, 1},
        {"PaletteFile", MarkedScreen(), FixturePalette(0), false, 0},
        {"PaletteBehindDiskHeader", MarkedScreen(),
         Concat(DiskHeader("PIC     PAL"), FixturePalette(2)), false, 2},
        {"PaletteFileOnlyADiskHeader", MarkedScreen(), DiskHeader("PIC     PAL"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPictureFrom(&gPictureState,
                        PictureSource{nullptr, c.screen.data(), int64_t(c.screen.size()),
                                      c.palette.empty() ? nullptr : c.palette.data(),
                                      int64_t(c.palette.size())});
        ASSERT_NE(State().bitmap, nullptr);
        EXPECT_EQ(State().screenFileSize, int32_t(c.screen.size()));
        // The palette file's bytes that matter are kept.
        EXPECT_EQ(State().paletteFileSize,
                  std::min(int32_t(c.palette.size()), kPaletteFileReadLimit));
        EXPECT_EQ(IsBuiltInPalette(State().currentPalette), c.builtIn);
        EXPECT_EQ(State().mode, c.mode);
        EXPECT_EQ(Slots(), c.builtIn ? kBuiltIn : kFixture);
        EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[c.mode]);
    }
}

// Shown, then Stale after failed opens, then Shown again with the next file.
TEST_F(PictureStateTest, AFailedOpenKeepsTheShownPictureUntilTheNextSuccessfulOpen) {
    struct Case {
        const char* name;
        bool paletteFile;
        int mode;
    };
    const Case cases[] = {
        {"BuiltInPalette", false, 1},
        {"PaletteFileOfMode2", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::string screen = folder.Write("PIC.SCR", MarkedScreen());
        if (c.paletteFile) folder.Write("PIC.pal", FixturePalette(2));
        std::string next = folder.Write("NEXT.SCR", RunScreen());
        OpenPicture(screen.c_str());
        ASSERT_NE(State().bitmap, nullptr);
        const IndexedBitmap* shown = State().bitmap;
        std::vector<uint8_t> pixels = AllPixels();
        std::vector<Rgb> colours = Slots();

        const std::string failures[] = {folder.File("MISSING.SCR"), folder.path().string()};
        for (const std::string& failure : failures) {
            OpenPicture(failure.c_str());
            EXPECT_EQ(State().bitmap, shown);
            ExpectNoData();
            for (int command : {0, 2, 1}) SetViewMode(command);
            EXPECT_EQ(AllPixels(), pixels);
            EXPECT_EQ(Slots(), colours);
        }

        OpenPicture(next.c_str());
        ASSERT_NE(State().bitmap, nullptr);
        EXPECT_TRUE(IsBuiltInPalette(State().currentPalette));
        EXPECT_EQ(State().mode, 1);
        EXPECT_EQ(Pens(0, 0, 8), std::vector<int>(8, 1));  // 0xF0 in mode 1
        ReleasePictureState();
        ResetPictureState();
    }
}

// The palette file's bytes are released by every load; the record in use must
// not go on pointing into them after a load that failed.
TEST_F(PictureStateTest, AFailedLoadLeavesNoPaletteRecordInFreedBytes) {
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    dir.Write("PIC.pal", FixturePalette(0));
    ASSERT_EQ(LoadPicture(screen.c_str()), 1);
    const uint8_t* paletteBytes = State().paletteFileData;
    ASSERT_EQ(State().currentPalette.bytes, paletteBytes);

    EXPECT_EQ(LoadPicture(dir.File("MISSING.SCR").c_str()), 0);
    PaletteRecord record = State().currentPalette;
    EXPECT_TRUE(record.bytes == nullptr || IsBuiltInPalette(record));
    // Reading the record in use reads no freed memory (the sanitizer build
    // would stop here).
    EXPECT_EQ(PaletteMode(record), 0);
    SetViewMode(2);
    EXPECT_EQ(State().mode, 0);
}

// Unshown is what a successful load leaves when no bitmap can be made for it.
// The bitmap is allocated with the C heap, which a test cannot make fail for
// that one block without replacing the allocator, so the state is reached as
// the load leaves it: LoadPicture alone, with no bitmap yet.
TEST_F(PictureStateTest, ALoadWithoutBitmapRecordsModesDrawsNothingAndOpensAgain) {
    std::string screen = dir.Write("PIC.SCR", MarkedScreen());
    ASSERT_EQ(LoadPicture(screen.c_str()), 1);
    ASSERT_NE(State().screenImage, nullptr);
    ASSERT_EQ(State().bitmap, nullptr);

    SetViewMode(2);  // the built-in palette takes the mode; there is nothing to draw
    EXPECT_EQ(State().mode, 2);
    EXPECT_EQ(State().bitmap, nullptr);

    OpenPicture(dir.File("MISSING.SCR").c_str());  // Empty in effect
    ExpectNoData();
    EXPECT_EQ(State().bitmap, nullptr);

    OpenPicture(screen.c_str());
    ASSERT_NE(State().bitmap, nullptr);
    EXPECT_EQ(State().mode, 1);
    EXPECT_EQ(Pens(0, 0, 8), kMarkedFirstPens[1]);
}

TEST_F(PictureStateTest, ManyOpensInARowKeepOneBitmap) {
    const std::string paths[] = {
        dir.Write("A.SCR", MarkedScreen()), dir.Write("B.SCR", RunScreen()),
        dir.Write("C.SCR", Bytes{}),        dir.File("MISSING.SCR"),
        dir.Write("D.SCR", MarkedScreen()),
    };
    dir.Write("B.pal", FixturePalette(0));
    for (const std::string& path : paths) OpenPicture(path.c_str());
#ifndef QPV_LEAK_CHECKER
    size_t before = HeapInUse();
#endif
    for (int round = 0; round < 40; ++round) {
        for (const std::string& path : paths) {
            OpenPicture(path.c_str());
            SetViewMode(round % 3);
        }
    }
    ASSERT_NE(State().bitmap, nullptr);
#ifdef QPV_LEAK_CHECKER
    // Every bitmap but the one held must have been freed.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    // 200 opens; one bitmap left behind by each would be 25 MB.
    size_t bitmapBytes = size_t(kPictureWidth) * kPictureHeight;
    EXPECT_LT(HeapInUse(), before + bitmapBytes);
#endif
}

// A picture whose files come as bytes (kept inside another file) opens exactly
// as the same files on disk do, on a state of the caller's own, which the one
// picture of the run does not see.
TEST_F(PictureStateTest, AFirstRecordIsAHeaderUnlessItsLengthAndNameSayOtherwise) {
    // A raw screen whose first record passes the checksum by chance, with a
    // '.' in its name field and a length past the file's end, is all picture;
    // a real header on a file cut short is skipped.
    Bytes screen = MarkedScreen();
    Bytes falseHeader = WithFirstRecord(screen, "PIC.1   \x13\x01\x01", 0xC04000);
    Bytes body(screen.begin(), screen.end() - 128);
    Bytes cutShort = Concat(DiskHeaderFor("PICTURE SCR", 2, 0xC000, 16384, 0xC000), body);
    struct Case {
        const char* name;
        Bytes file;
        Bytes image;
    };
    const Case cases[] = {
        {"FalseHeader", falseHeader, falseHeader},
        {"RealHeaderOnAShortFile", cutShort, Concat(body, Bytes(128, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write("PIC.SCR", c.file);
        OpenPicture(path.c_str());
        ASSERT_NE(State().screenImage, nullptr);
        EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), State().screenImage));
    }
}

TEST_F(PictureStateTest, BytesInMemoryOpenAsTheSameFilesOnDisk) {
    struct Case {
        const char* name;
        Bytes screen;
        bool withPalette;
        Bytes palette;
    };
    const Case cases[] = {
        {"RawWithPaletteFile", MarkedScreen(), true,
         Concat(DiskHeader("PIC     PAL"), FixturePalette(0))},
        {"CompressedWithoutPaletteFile", RunScreen(), false, {}},
        {"EmptyScreenFile", {}, true, FixturePalette(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string screen = dir.Write("PIC.SCR", c.screen);
        if (c.withPalette) dir.Write("PIC.pal", c.palette);
        PictureState fromDisk{};
        OpenPictureFrom(&fromDisk, PathSource(screen.c_str()));
        PictureState fromBytes{};
        OpenPictureFrom(
            &fromBytes,
            PictureSource{nullptr, c.screen.data(), int64_t(c.screen.size()),
                          c.withPalette ? c.palette.data() : nullptr, int64_t(c.palette.size())});
        ASSERT_NE(fromDisk.bitmap, nullptr);
        ASSERT_NE(fromBytes.bitmap, nullptr);
        EXPECT_EQ(fromBytes.mode, fromDisk.mode);
        EXPECT_EQ(fromBytes.screenFacts.size, int64_t(c.screen.size()));
        EXPECT_EQ(IsBuiltInPalette(fromBytes.currentPalette),
                  IsBuiltInPalette(fromDisk.currentPalette));
        EXPECT_EQ(std::memcmp(fromBytes.bitmap->bits, fromDisk.bitmap->bits, 640 * 200), 0);
        EXPECT_EQ(std::memcmp(BitmapColours(fromBytes.bitmap), BitmapColours(fromDisk.bitmap),
                              16 * sizeof(RGBQUAD)),
                  0);
        EXPECT_EQ(gPictureState.bitmap, nullptr);
        ReleasePictureStateOf(&fromDisk);
        ReleasePictureStateOf(&fromBytes);
    }
}

}  // namespace
