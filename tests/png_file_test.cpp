// The PNG writer: every depth and kind of picture it writes passes pngcheck
// and reads back through libpng as it was written, and what it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/overscan_fixtures.h"
#include "tests/support/png_read.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace {

// What pngcheck says of `path` when it finds fault with it; empty otherwise.
std::string PngcheckFaults(const std::string& path) {
    // The error stream is joined to the output, so a complaint on either ends up in the report;
    // the quotes keep a path with spaces in one piece.
    std::FILE* pipe = popen(("pngcheck -v '" + path + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return "cannot run pngcheck";
    std::string report;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        report.append(buffer, got);
    // The exit status decides, not the text: with -v a good file is described too, and that report
    // is dropped. A failure without any text gets a fixed sentence, since an empty string would
    // pass for success.
    return pclose(pipe) == 0 ? "" : report.empty() ? "pngcheck failed" : report;
}

// Writes `picture` with `write` to `path`, then checks it with pngcheck:
// empty when both find nothing wrong, otherwise what went wrong.
template <typename Picture>
std::string WriteChecked(const std::string& path, const Picture& picture,
                         int (*write)(std::FILE*, const Picture&, std::string*)) {
    // The writer gets an open stream and leaves closing it to its caller.
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) return "cannot create " + path;
    std::string error;
    int ok = write(stream, picture, &error);
    // fclose stands first in the test so that the stream is closed even after a failed write.
    // Buffered bytes may reach the disk only then, so a failing close counts as not written, and
    // pngcheck must not look before it.
    if (std::fclose(stream) != 0 || !ok) return "not written: " + error;
    return PngcheckFaults(path);
}

// Each direction is compared by itself, so a swap of the two shows for a density such as 5670 by
// 2835.
void ExpectDensity(const PixelDensity& read, const PixelDensity& written) {
    EXPECT_EQ(read.x, written.x);
    EXPECT_EQ(read.y, written.y);
}

// Pixels of `count` values that change along and down every row, so that a
// row or a bit out of place shows.
std::vector<uint8_t> Pattern(uint32_t width, uint32_t height, unsigned count) {
    // One byte a pixel, each below count and so a valid palette index. With x = 2 and y = 1 the
    // sum is 14 + 3 + 2 = 19, which gives 1 for three colours and 19 for 256. A count of 1 makes
    // every pixel 0, and a count of 0 is not allowed.
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = uint8_t((x * 7 + y * 3 + x * y % 5) % count);
    return pixels;
}

// The pointers lead into pixels, which must outlive them and not be resized. Its size has to be a
// whole number of rows, and rowBytes must not be 0, or the loop would never end.
std::vector<const uint8_t*> RowsOf(const std::vector<uint8_t>& pixels, size_t rowBytes) {
    std::vector<const uint8_t*> rows;
    for (size_t at = 0; at < pixels.size(); at += rowBytes) rows.push_back(pixels.data() + at);
    return rows;
}

TEST(PngFile, IndexedPicturesOfEveryDepthReadBackAsWritten) {
    const struct {
        const char* name;
        uint32_t width;
        uint32_t height;
        int colours;
        int depth;
        PixelDensity density;
        int transparent = 0;
    } cases[] = {
        {"OneColour", 1, 1, 1, 1, {0, 0}},
        {"TwoColoursInALastBytePartlyUsed", 13, 3, 2, 1, {0, 0}},
        {"ThreeColoursInTwoBits", 7, 2, 3, 2, {3780, 3780}},
        {"SixteenColoursNative", 640, 200, 16, 4, {5670, 2835}},
        {"SixteenColoursOddWidth", 333, 7, 16, 4, {0, 0}},
        {"SeventeenColoursInEightBits", 5, 4, 17, 8, {0, 0}},
        {"FullPalette", 300, 20, 256, 8, {0, 0}},
        {"LargerThanAWorkerKeepsItsBuffers", 3000, 1600, 256, 8, {1, 1}},
        {"FirstColourTransparent", 128, 32, 16, 4, {1, 1}, 1},
        {"EveryColourTransparent", 9, 3, 3, 2, {0, 0}, 3},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PngColour> palette;
        for (int i = 0; i < c.colours; ++i)
            palette.push_back(PngColour{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
        std::vector<uint8_t> pixels = Pattern(c.width, c.height, unsigned(c.colours));
        std::vector<const uint8_t*> rows = RowsOf(pixels, c.width);
        IndexedRows picture{c.width,   c.height,  rows.data(),  palette.data(),
                            c.colours, c.density, c.transparent};
        std::string path = dir.File(std::string(c.name) + ".png");
        ASSERT_EQ(WriteChecked(path, picture, WriteIndexedPng), "");
        IndexedPng png;
        std::string error;
        ASSERT_EQ(ReadIndexedPng(path.c_str(), &png, &error), 1) << error;
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.bitDepth, c.depth);
        ASSERT_EQ(png.palette.size(), palette.size());
        for (size_t i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(png.palette[i].red, palette[i].red);
            EXPECT_EQ(png.palette[i].green, palette[i].green);
            EXPECT_EQ(png.palette[i].blue, palette[i].blue);
        }
        EXPECT_TRUE(png.pixels == pixels);
        ExpectDensity(png.density, c.density);
        EXPECT_EQ(png.alpha, std::vector<uint8_t>(size_t(c.transparent), 0));
    }
}

TEST(PngFile, RgbPicturesReadBackAsWritten) {
    const struct {
        const char* name;
        uint32_t width;
        uint32_t height;
        PixelDensity density;
    } cases[] = {
        {"Thumbnail", 256, 160, {3780, 3780}},
        {"OddSize", 37, 5, {0, 0}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern treats each of the three samples of a pixel as a column, so red, green and
        // blue differ and a swapped channel shows.
        std::vector<uint8_t> pixels = Pattern(c.width * 3, c.height, 256);
        std::vector<const uint8_t*> rows = RowsOf(pixels, size_t(c.width) * 3);
        RgbRows picture{c.width, c.height, rows.data(), c.density};
        std::string path = dir.File(std::string(c.name) + ".png");
        ASSERT_EQ(WriteChecked(path, picture, WriteRgbPng), "");
        RgbPng png;
        std::string error;
        ASSERT_EQ(ReadRgbPng(path.c_str(), &png, &error), 1) << error;
        EXPECT_EQ(png.colourType, 2);  // 8-bit RGB
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_TRUE(png.pixels == pixels);
        ExpectDensity(png.density, c.density);
    }
}

TEST(PngFile, WhatCannotBeWrittenIsRefusedWithItsReason) {
    uint8_t pixel = 0;
    const uint8_t* row = &pixel;
    PngColour colour{1, 2, 3};
    TempDir dir;
    std::string existing = dir.Write("existing.png", Bytes{});
    const struct {
        const char* name;
        IndexedRows picture;
        const char* mode;  // of the stream written to
        const char* reason;
    } cases[] = {
        {"NoColours", {1, 1, &row, &colour, 0, {0, 0}}, "wb", "a palette PNG has 1 to 256 colours"},
        {"TooManyColours",
         {1, 1, &row, &colour, 257, {0, 0}},
         "wb",
         "a palette PNG has 1 to 256 colours"},
        {"NoWidth",
         {0, 1, &row, &colour, 1, {0, 0}},
         "wb",
         "a PNG is 1 to 2147483647 pixels wide and high"},
        {"NoHeight",
         {1, 0, &row, &colour, 1, {0, 0}},
         "wb",
         "a PNG is 1 to 2147483647 pixels wide and high"},
        {"WiderThanPngAllows",
         {0x80000000u, 1, &row, &colour, 1, {0, 0}},
         "wb",
         "a PNG is 1 to 2147483647 pixels wide and high"},
        {"MoreTransparentThanColours",
         {1, 1, &row, &colour, 1, {0, 0}, 2},
         "wb",
         "a palette PNG's transparent colours are among its colours"},
        {"StreamThatCannotBeWritten",
         {1, 1, &row, &colour, 1, {0, 0}},
         "rb",
         "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* stream = std::fopen(existing.c_str(), c.mode);
        ASSERT_NE(stream, nullptr);
        std::string error;
        EXPECT_EQ(WriteIndexedPng(stream, c.picture, &error), 0);
        EXPECT_EQ(error, c.reason);
        std::fclose(stream);
    }
}

// A picture stretched taller gives some rows as the same row as the one above;
// those go into the file filtered up, and every row reads back as given,
// repeats after repeats and the rows after them included.
TEST(PngFile, RowsGivenAgainReadBackAsWritten) {
    // Entry n names the distinct row that picture row n shows. There are runs of two and three,
    // and row 0 returns at the end after others, where it repeats itself but not the row above its
    // first use.
    const int kRowOf[] = {0, 0, 1, 1, 1, 2, 3, 3, 0, 0};
    const uint32_t kHeight = uint32_t(std::size(kRowOf));
    TempDir dir;
    // These give 1, 4 and 8 bits a pixel, so repeats are tried with packed and unpacked rows.
    for (int colours : {2, 16, 256}) {
        SCOPED_TRACE(colours);
        const uint32_t width = 37;
        std::vector<uint8_t> distinct = Pattern(width, 4, unsigned(colours));
        std::vector<const uint8_t*> rows;
        std::vector<uint8_t> expected;
        for (int row : kRowOf) {
            // A repeat is the very same pointer, not a copy of the row with equal bytes.
            rows.push_back(distinct.data() + size_t(row) * width);
            expected.insert(expected.end(), rows.back(), rows.back() + width);
        }
        // All entries are the same colour, because only the indices are compared here.
        std::vector<PngColour> palette(size_t(colours), PngColour{1, 2, 3});
        IndexedRows picture{width, kHeight, rows.data(), palette.data(), colours, {0, 0}};
        std::string path = dir.File("indexed" + std::to_string(colours) + ".png");
        ASSERT_EQ(WriteChecked(path, picture, WriteIndexedPng), "");
        IndexedPng png;
        std::string error;
        ASSERT_EQ(ReadIndexedPng(path.c_str(), &png, &error), 1) << error;
        EXPECT_TRUE(png.pixels == expected);
    }
    // Five pixels of three samples make rows of 15 bytes, the step used below.
    std::vector<uint8_t> distinct = Pattern(5 * 3, 4, 256);
    std::vector<const uint8_t*> rows;
    std::vector<uint8_t> expected;
    for (int row : kRowOf) {
        rows.push_back(distinct.data() + size_t(row) * 15);
        expected.insert(expected.end(), rows.back(), rows.back() + 15);
    }
    std::string path = dir.File("rgb.png");
    ASSERT_EQ(WriteChecked(path, RgbRows{5, kHeight, rows.data(), {0, 0}}, WriteRgbPng), "");
    RgbPng png;
    std::string error;
    ASSERT_EQ(ReadRgbPng(path.c_str(), &png, &error), 1) << error;
    EXPECT_TRUE(png.pixels == expected);
}

// The render command's outputs of every kind, from a picture-like screen.
TEST(PngFile, EveryKindOfRenderOutputPassesPngcheck) {
    TempDir dir;
    // A screen, and a sprite bank, whose pictures say that pen 0 is
    // transparent, with the sprite palette its thumbnail needs.
    const std::string pictures[] = {dir.Write("PIC.SCR", RealScreenImage(0, 1)),
                                    dir.Write("BANK.SPR", SpriteBankBody(64))};
    dir.Write("BANK.kit", Bytes(30, 0x0F));
    const std::vector<std::string> kinds[] = {{}, {"--size", "333x777"}, {"--thumbnail", "256"}};
    for (const std::string& picture : pictures) {
        for (const std::vector<std::string>& kind : kinds) {
            std::string output = dir.File("out.png");
            std::vector<std::string> arguments = kind;
            arguments.insert(arguments.end(), {picture, output});
            SCOPED_TRACE(picture + " " + (kind.empty() ? "native" : kind[0]));
            ToolRun run = RunTool(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(PngcheckFaults(output), "");
        }
    }
}

}  // namespace
