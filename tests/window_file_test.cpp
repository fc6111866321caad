// Window files: the raw body found raw or in blocks, after a disk header or
// not; the trailer that says whether it fits; the reason a window is refused;
// the bounded read from a path.
#include "picture/window_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/window_fixtures.h"

namespace {

// Every way a window's raw body is stored comes back as that body, in every
// shape: a width not a multiple of 8, one byte a row, the screen's width, and
// the largest window (16,384 bytes of rows: 128 rows of 128 bytes).
TEST(LoadWindow, RawAndInBlocksWithAndWithoutHeader) {
    struct Shape {
        int32_t width;
        int32_t height;
    };
    const Shape shapes[] = {{13, 3}, {1, 1}, {8, 200}, {77, 40}, {640, 200}, {1024, 128}};
    struct Form {
        const char* name;
        bool header;
        bool compressed;
        Bytes (*make)(const Bytes& body);
    };
    const Form forms[] = {
        {"raw", false, false, [](const Bytes& body) { return body; }},
        {"raw on disk", true, false, [](const Bytes& body) { return OnDisk(body); }},
        {"blocks", false, true, [](const Bytes& body) { return EncodeScreenBlocks(body, 4096); }},
        {"blocks on disk", true, true,
         [](const Bytes& body) { return OnDisk(EncodeScreenBlocks(body, 1000)); }},
    };
    for (const Shape& shape : shapes) {
        Bytes body = SampleWindowBody(shape.width, shape.height);
        for (const Form& form : forms) {
            std::string name = std::string(form.name) + " " + std::to_string(shape.width) + " x " +
                               std::to_string(shape.height);
            Bytes file = form.make(body);
            WindowFile window;
            EXPECT_TRUE(LoadWindow(file.data(), int32_t(file.size()), &window)) << name;
            EXPECT_TRUE(window.fits) << name;
            EXPECT_EQ(window.hasHeader, form.header) << name;
            EXPECT_EQ(window.compressed, form.compressed) << name;
            EXPECT_EQ(window.width, shape.width) << name;
            EXPECT_EQ(window.height, shape.height) << name;
            EXPECT_EQ(window.heldSize, int64_t(body.size())) << name;
            EXPECT_EQ(window.body, body) << name;
            EXPECT_EQ(WindowRefusal(window), "") << name;
        }
    }
}

// A raw window whose first row happens to begin with the blocks' mark is still
// the raw window its trailer fits, with a disk header or without; blocks that
// fit are still taken as blocks.
TEST(LoadWindow, ARawWindowBeginningWithTheBlocksMarkIsRaw) {
    for (int32_t width : {77, 1024}) {
        int32_t height = width == 77 ? 40 : 128;
        Bytes body = SampleWindowBody(width, height);
        body[0] = 'M';
        body[1] = 'J';
        body[2] = 'H';
        for (bool header : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (header ? " on disk" : ""));
            Bytes file = header ? OnDisk(body) : body;
            WindowFile window;
            EXPECT_TRUE(LoadWindow(file.data(), int32_t(file.size()), &window));
            EXPECT_FALSE(window.compressed);
            EXPECT_EQ(window.hasHeader, header);
            EXPECT_EQ(window.width, width);
            EXPECT_EQ(window.body, body);
            Bytes blocks = EncodeScreenBlocks(body, 4096);
            EXPECT_TRUE(LoadWindow(blocks.data(), int32_t(blocks.size()), &window));
            EXPECT_TRUE(window.compressed);
            EXPECT_EQ(window.body, body);
        }
    }
}

// The largest window's raw body is 16,389 bytes.
TEST(LoadWindow, LargestWindowIsAScreenAndItsTrailer) {
    EXPECT_EQ(WindowBodySize(1024, 128), kScreenImageSize + 5);
    EXPECT_EQ(kLargestWindowBody, 16389);
}

// Row y starts y x ceil(W / 8) bytes into the body, top row first.
TEST(WindowRow, RowsTopFirst) {
    Bytes body = SampleWindowBody(13, 3);
    WindowFile window;
    ASSERT_TRUE(LoadWindow(body.data(), int32_t(body.size()), &window));
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(WindowRow(window, y), window.body.data() + 2 * y);
        EXPECT_EQ(WindowRow(window, y)[1], body[size_t(2 * y + 1)]);
    }
}

// The padding after a header's length is never the window's: 0xE5 bytes taken
// as body would move the trailer. A header that promises more than the file
// holds leaves the body the file has.
TEST(LoadWindow, HeaderLengthBoundsTheBody) {
    Bytes body = SampleWindowBody(24, 5);
    Bytes file = OnDisk(body);
    ASSERT_GT(file.size(), 128 + body.size());
    WindowFile window;
    EXPECT_TRUE(LoadWindow(file.data(), int32_t(file.size()), &window));
    EXPECT_EQ(window.body, body);

    Bytes cut(file.begin(), file.begin() + 128 + long(body.size()) - 1);
    EXPECT_FALSE(LoadWindow(cut.data(), int32_t(cut.size()), &window));
    EXPECT_EQ(window.heldSize, int64_t(body.size()) - 1);
}

// Damaged files are refused with the size the trailer gives and the size the
// file holds.
TEST(LoadWindow, RefusesWhatDoesNotFit) {
    Bytes rows = WindowRows(160, 20);  // 20 rows of 20 bytes
    Bytes fits = WindowBody(rows, 160, 20);
    Bytes longer = fits;
    longer.insert(longer.begin(), 0x22);
    Bytes shorter(fits.begin() + 1, fits.end());
    Bytes zeros = rows;
    zeros.resize(rows.size() + 5, 0x00);
    Bytes wide = WindowBody(rows, 8379, 20);
    // 145 rows of 113 bytes (904 pixels wide) are one byte more than a
    // screen: the trailer agrees, but no window is that large.
    Bytes tooLarge = SampleWindowBody(904, 145);
    Bytes overflowing = EncodeScreenBlocks(Bytes(20000, 0x33), 4096);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"TrailerOfZeros", zeros,
         "the trailer gives 0 x 0, an empty window, and the file holds 405 bytes"},
        {"FormatFiller", Bytes(1024, 0xE5),
         "the trailer gives 58853 x 229, 1684758 bytes, but the file holds 1024"},
        {"HeightZero", WindowBody(rows, 160, 0),
         "the trailer gives 160 x 0, an empty window, and the file holds 405 bytes"},
        {"Width8379", wide, "the trailer gives 8379 x 20, 20965 bytes, but the file holds 405"},
        {"BodyLongerThanTrailerSays", longer,
         "the trailer gives 160 x 20, 405 bytes, but the file holds 406"},
        {"BodyShorterThanTrailerSays", shorter,
         "the trailer gives 160 x 20, 405 bytes, but the file holds 404"},
        {"BlocksShortOfTheirTrailer", EncodeScreenBlocks(shorter, 4096),
         "the trailer gives 160 x 20, 405 bytes, but the file holds 404"},
        {"NoRoomForATrailer",
         {0x00, 0x50, 0x00, 0x02},
         "the file holds 4 bytes, too few for a window's 5-byte trailer"},
        {"Empty", {}, "the file holds 0 bytes, too few for a window's 5-byte trailer"},
        {"HeaderAlone", DiskHeaderFor("WINDOW  WIN", 2, 0, 0, 0),
         "the file holds 0 bytes, too few for a window's 5-byte trailer"},
        {"LargerThanAScreen", tooLarge,
         "the file holds 16390 bytes, more than the largest window's 16389"},
        {"BlocksMakeMoreThanAScreen", overflowing,
         "the file's blocks make more than 16389 bytes, the largest window's"},
    };
    for (const Case& c : cases) {
        WindowFile window;
        EXPECT_FALSE(LoadWindow(c.file.data(), int32_t(c.file.size()), &window)) << c.name;
        EXPECT_FALSE(window.fits) << c.name;
        EXPECT_TRUE(window.body.empty()) << c.name;
        EXPECT_EQ(WindowRefusal(window), c.reason) << c.name;
    }
}

// Cut at every length, or with any byte set to 0x00 or 0xFF, a window file
// either fits, with a body as long as its trailer says, or is refused with a
// reason.
TEST(LoadWindow, DamagedFilesFitExactlyOrAreRefused) {
    const Bytes files[] = {OnDisk(SampleWindowBody(21, 6)),
                           OnDisk(EncodeScreenBlocks(SampleWindowBody(21, 6), 40))};
    auto check = [](const Bytes& file, const std::string& name) {
        WindowFile window;
        bool fits = LoadWindow(file.data(), int32_t(file.size()), &window);
        if (fits) {
            if (window.width < 1 || window.height < 1 ||
                int64_t(window.body.size()) != WindowBodySize(window.width, window.height))
                ADD_FAILURE() << name;
        } else if (WindowRefusal(window).empty() || !window.body.empty()) {
            ADD_FAILURE() << name;
        }
    };
    for (const Bytes& file : files) {
        for (size_t length = 0; length < file.size(); ++length)
            check(Bytes(file.begin(), file.begin() + long(length)),
                  "cut " + std::to_string(length));
        for (size_t at = 0; at < file.size(); ++at) {
            for (uint8_t value : {0x00, 0xFF}) {
                Bytes damaged = file;
                damaged[at] = value;
                check(damaged, "byte " + std::to_string(at) + " set to " + std::to_string(value));
            }
        }
    }
}

// From a path the window reads as from memory, the file's padding and
// anything after it unread. A file longer than any window file, read only in
// part, is refused with the whole file's size.
TEST(ReadWindowFile, ReadsTheBytesThatMatter) {
    TempDir dir;
    Bytes body = SampleWindowBody(40, 30);
    Bytes followed = Concat(OnDisk(EncodeScreenBlocks(body, 4096)), Bytes(300000, 0x4D));
    WindowFile window;
    FileFacts facts{-2, -2};
    ASSERT_EQ(ReadWindowFile(dir.Write("TITLE.WIN", followed).c_str(), &window, &facts), 1);
    EXPECT_EQ(facts.error, 0);
    EXPECT_TRUE(window.fits);
    EXPECT_EQ(window.body, body);

    Bytes huge = Concat(Bytes(200000, 0x22), body);
    ASSERT_EQ(ReadWindowFile(dir.Write("HUGE.WIN", huge).c_str(), &window, &facts), 1);
    EXPECT_FALSE(window.fits);
    EXPECT_EQ(WindowRefusal(window), "the file holds " + std::to_string(huge.size()) +
                                         " bytes, more than the largest window's 16389");

    EXPECT_EQ(ReadWindowFile(dir.File("MISSING.WIN").c_str(), &window, &facts), 0);
    EXPECT_EQ(facts.error, ENOENT);
    EXPECT_FALSE(window.fits);
}

}  // namespace
