// The thumbnail of a file's bytes, as the Explorer thumbnail provider draws
// it: which screen of a disk image it takes, the mode it shows a screen in,
// and what it refuses. (That its
// pixels are the render command's --thumbnail is checked through the DLL
// itself, under Wine, by explorer_thumbnail_test.)
#include <gtest/gtest.h>

#include <string>

#include "disk/disk_image.h"
#include "file_picture/thumbnail_picture.h"
#include "render/screen_render.h"
#include "tests/support/drawn_screens.h"
#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/window_fixtures.h"

namespace {

constexpr int32_t kSide = 64;

const TestFile kPicture{0, "PICTURE.SCR", HeaderedScreen("PICTURE SCR", SampleScreenImage())};
const TestFile kPalette{0, "PICTURE.PAL", Concat(DiskHeader("PICTURE PAL"), FixturePalette(0))};

Bytes DiskOf(const std::vector<TestFile>& files, int brokenFile = -1) {
    DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1);
    std::vector<int> blocks = WriteFiles(&layout, TestFormat::kData, files);
    // The file's first block loses its first sector's bytes.
    if (brokenFile >= 0)
        FileSystemSector(&layout, TestFormat::kData, size_t(2 * blocks[size_t(brokenFile)]))
            ->data.clear();
    return WriteDiskImage(layout);
}

RgbPicture Drawn(const Bytes& bytes) {
    RgbPicture picture{0, 0, {}};
    EXPECT_TRUE(MakeFileThumbnail(bytes.data(), bytes.size(), kSide, &picture));
    return picture;
}

TEST(ThumbnailPictureTest, DiskImageGivesItsFirstReadableScreenWithItsPalette) {
    Bytes broken = DiskOf({{0, "BROKEN.SCR", kPicture.bytes}, kPicture, kPalette}, 0);
    DiskImage image;
    std::string error;
    ASSERT_TRUE(ReadDiskImage(broken, &image, &error)) << error;
    ASSERT_FALSE(image.files[0].error.empty()) << "the first screen file should be unreadable";

    RgbPicture withPalette = Drawn(DiskOf({kPicture, kPalette}));
    EXPECT_EQ(Drawn(broken).pixels, withPalette.pixels);
    // The palette file on the image is the one taken.
    EXPECT_NE(Drawn(DiskOf({kPicture})).pixels, withPalette.pixels);
    EXPECT_EQ(withPalette.width, kSide);
    EXPECT_EQ(withPalette.height, ThumbnailHeight(kSide));
}

// A file with no palette file beside it is drawn in the mode its bytes show,
// in the built-in palette's pens, as the render command's --thumbnail draws it.
TEST(ThumbnailPictureTest, AScreenIsShownInTheModeItsBytesShow) {
    int checked = 0;
    for (const DrawnScreen& screen : DrawnScreens()) {
        if (screen.name != "mode 0 scene" && screen.name != "mode 2 text") continue;
        SCOPED_TRACE(screen.name);
        ++checked;
        IndexedBitmap bitmap{};
        ASSERT_TRUE(
            CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel));
        RenderScreen(&bitmap, screen.image.data(), screen.mode, BuiltInPaletteRecord());
        RgbPicture expected = MakeThumbnail(&bitmap, kSide);
        ReleaseIndexedBitmap(&bitmap);
        EXPECT_EQ(Drawn(HeaderedScreen("PICTURE SCR", screen.image)).pixels, expected.pixels);
    }
    EXPECT_EQ(checked, 2);
}

TEST(ThumbnailPictureTest, RefusesWhatHoldsNoPicture) {
    Bytes program{'M', 'Z'};
    program.resize(16384 + 128, 0);
    Bytes cutImage = DiskOf({kPicture});
    cutImage.resize(100);
    struct Refusal {
        const char* what;
        Bytes bytes;
        int32_t side;
    };
    const Refusal refusals[] = {
        {"a Windows program", program, kSide},
        {"a disk image without a screen file", DiskOf({{0, "README.TXT", Bytes(300, 'a')}}), kSide},
        {"a disk image whose only screen cannot be read", DiskOf({kPicture}, 0), kSide},
        {"a disk image whose only window does not fit",
         DiskOf({{0, "TITLE.WIN", WindowBody(WindowRows(16, 4), 16, 5)}}), kSide},
        {"a disk image whose first window does not fit, though its second does",
         DiskOf({{0, "A.WIN", Bytes(300, 0x41)}, {0, "B.WIN", SampleWindowBody(16, 4)}}), kSide},
        {"a disk information block cut short", cutImage, kSide},
        {"a side of 0", SampleScreenImage(), 0},
        {"a side beyond the largest", SampleScreenImage(), kMaxThumbnailSide + 1},
    };
    for (const Refusal& r : refusals) {
        RgbPicture picture{0, 0, {}};
        EXPECT_FALSE(MakeFileThumbnail(r.bytes.data(), r.bytes.size(), r.side, &picture)) << r.what;
    }
    EXPECT_EQ(ThumbnailReadLimit(program.data(), kThumbnailHeadSize), 0);
}

}  // namespace
