// Screen rendering: the pens of a byte in each mode, the order of the screen
// lines, the hardware colours and the palette's colours in the bitmap.
#include "render/screen_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/support/picture_fixtures.h"

// Colours compare and print as red, green, blue.
bool operator==(const HardwareColour& a, const HardwareColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::ostream& operator<<(std::ostream& out, const HardwareColour& colour) {
    return out << std::hex << int(colour.red) << " " << int(colour.green) << " "
               << int(colour.blue);
}

namespace {

// The 640 x 200 picture bitmap, released at the end.
struct Picture {
    Picture() { created = CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, 8); }
    ~Picture() { ReleaseIndexedBitmap(&bitmap); }
    // Colour entry `slot` as red, green, blue.
    HardwareColour Colour(unsigned slot) const {
        const RGBQUAD& entry = BitmapColours(&bitmap)[slot];
        return HardwareColour{entry.rgbRed, entry.rgbGreen, entry.rgbBlue};
    }
    uint8_t Pixel(unsigned x, unsigned y) const { return BitmapRow(&bitmap, y)[x]; }
    IndexedBitmap bitmap;
    int created;
};

// The built-in palette's colour of `pen`.
HardwareColour BuiltInColour(unsigned pen) {
    const Rgb& colour = kBuiltInColours[pen];
    return HardwareColour{colour[0], colour[1], colour[2]};
}

TEST(BuildPixelTable, PensOfAByte) {
    struct Case {
        int mode;
        uint8_t byte;
        uint8_t pens[8];
    };
    const Case cases[] = {
        {1, 0x88, {3, 3, 0, 0, 0, 0, 0, 0}},
        {1, 0x44, {0, 0, 3, 3, 0, 0, 0, 0}},
        {1, 0x22, {0, 0, 0, 0, 3, 3, 0, 0}},
        {1, 0x11, {0, 0, 0, 0, 0, 0, 3, 3}},
        {1, 0xF0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, 0x0F, {2, 2, 2, 2, 2, 2, 2, 2}},
        {0, 0x80, {1, 1, 1, 1, 0, 0, 0, 0}},
        {0, 0x08, {2, 2, 2, 2, 0, 0, 0, 0}},
        {0, 0x20, {4, 4, 4, 4, 0, 0, 0, 0}},
        {0, 0x02, {8, 8, 8, 8, 0, 0, 0, 0}},
        {0, 0x40, {0, 0, 0, 0, 1, 1, 1, 1}},
        {0, 0x04, {0, 0, 0, 0, 2, 2, 2, 2}},
        {0, 0x10, {0, 0, 0, 0, 4, 4, 4, 4}},
        {0, 0x01, {0, 0, 0, 0, 8, 8, 8, 8}},
        {0, 0xAA, {15, 15, 15, 15, 0, 0, 0, 0}},
        {0, 0x55, {0, 0, 0, 0, 15, 15, 15, 15}},
        {0, 0xC0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {2, 0x81, {1, 0, 0, 0, 0, 0, 0, 1}},
        {2, 0x5A, {0, 1, 0, 1, 1, 0, 1, 0}},
        {3, 0xAA, {15, 15, 15, 15, 0, 0, 0, 0}},  // other modes are drawn as mode 0
    };
    for (const Case& c : cases) {
        PixelTable table;
        BuildPixelTable(c.mode, table);
        EXPECT_EQ(std::memcmp(table[c.byte], c.pens, 8), 0)
            << "mode " << c.mode << " byte " << int(c.byte);
    }
}

TEST(LineOffset, EightLinesOfACharacterRowAreABankApart) {
    const int32_t cases[][2] = {
        {0, 0},
        {1, 2048},
        {7, 7 * 2048},
        {8, 80},
        {9, 2048 + 80},
        {16, 160},
        {199, 7 * 2048 + 24 * 80},
    };
    for (const auto& c : cases) EXPECT_EQ(LineOffset(c[0]), c[1]) << "line " << c[0];
}

TEST(RenderScreen, ScreenBytesLandOnTheirLines) {
    struct Case {
        int32_t offset;
        unsigned line;
        unsigned firstPixel;
    };
    const Case cases[] = {
        {0, 0, 0}, {2048, 1, 0}, {80, 8, 0}, {2048 + 81, 9, 8}, {7 * 2048 + 24 * 80 + 79, 199, 632},
    };
    Bytes image(16384, 0);
    for (const Case& c : cases) image[size_t(c.offset)] = 0xFF;
    // The last 48 bytes of each bank are never shown.
    for (int32_t bank = 0; bank < 8; ++bank) {
        std::memset(&image[size_t(bank * 2048 + 2000)], 0xFF, 48);
    }
    Picture picture;
    ASSERT_EQ(picture.created, 1);
    RenderScreen(&picture.bitmap, image.data(), 2, BuiltInPaletteRecord());
    std::vector<uint8_t> expected(640 * 200, 0);
    for (const Case& c : cases) std::memset(&expected[c.line * 640 + c.firstPixel], 1, 8);
    for (unsigned y = 0; y < 200; ++y) {
        EXPECT_EQ(std::memcmp(BitmapRow(&picture.bitmap, y), &expected[y * 640], 640), 0)
            << "line " << y;
    }
}

// The pen of output pixel x of line y, straight from the bit formulas.
uint8_t FormulaPen(const Bytes& image, int mode, unsigned x, unsigned y) {
    unsigned byte = image[(y % 8) * 2048 + (y / 8) * 80 + x / 8];
    auto b = [byte](unsigned n) { return (byte >> n) & 1; };
    unsigned k = x % 8;
    switch (mode) {
        case 1: {
            unsigned p = k / 2;  // four screen pixels of two output pixels
            return uint8_t(b(7 - p) + 2 * b(3 - p));
        }
        case 2:
            return uint8_t(b(7 - k));
        default: {
            unsigned p = k / 4;  // two screen pixels of four output pixels
            return uint8_t(b(7 - p) + 2 * b(3 - p) + 4 * b(5 - p) + 8 * b(1 - p));
        }
    }
}

TEST(RenderScreen, AgreesWithThePerPixelFormulas) {
    std::mt19937 random(2048);
    Bytes image(16384);
    for (uint8_t& byte : image) byte = uint8_t(random());
    Picture picture;
    ASSERT_EQ(picture.created, 1);
    for (int mode : {0, 1, 2}) {
        std::memset(picture.bitmap.bits, 0xCC, 640 * 200);
        RenderScreen(&picture.bitmap, image.data(), mode, BuiltInPaletteRecord());
        int mismatches = 0;
        for (unsigned y = 0; y < 200; ++y) {
            for (unsigned x = 0; x < 640; ++x) {
                if (picture.Pixel(x, y) == FormulaPen(image, mode, x, y)) continue;
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "mode " << mode << " pixel " << x << "," << y << ": pen "
                                  << int(picture.Pixel(x, y)) << ", formula "
                                  << int(FormulaPen(image, mode, x, y));
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "mode " << mode;
    }
}

// The machine's 27 colours are every mix of three levels per gun (off, half,
// full). Its firmware numbers them 9 x green + 3 x red + blue, each gun's level
// 0, 1 or 2, and sends the gate array the hardware number of each; five
// colours have a second hardware number. The colour of each hardware number
// is worked out here from the firmware's number for it.
TEST(HardwareColourTable, TheTwentySevenColoursOfThreeLevelsPerGun) {
    struct Case {
        int firmware;
        uint8_t number;
        uint8_t second;  // 0: none
    };
    const Case cases[] = {
        {0, 0x54, 0},  {1, 0x44, 0x50},  {2, 0x55, 0},  {3, 0x5C, 0},  {4, 0x58, 0},  {5, 0x5D, 0},
        {6, 0x4C, 0},  {7, 0x45, 0x48},  {8, 0x4D, 0},  {9, 0x56, 0},  {10, 0x46, 0}, {11, 0x57, 0},
        {12, 0x5E, 0}, {13, 0x40, 0x41}, {14, 0x5F, 0}, {15, 0x4E, 0}, {16, 0x47, 0}, {17, 0x4F, 0},
        {18, 0x52, 0}, {19, 0x42, 0x51}, {20, 0x53, 0}, {21, 0x5A, 0}, {22, 0x59, 0}, {23, 0x5B, 0},
        {24, 0x4A, 0}, {25, 0x43, 0x49}, {26, 0x4B, 0},
    };
    const uint8_t levels[3] = {0x00, 0x60, 0xFF};
    bool named[32] = {};
    for (const Case& c : cases) {
        HardwareColour expected{levels[c.firmware / 3 % 3], levels[c.firmware / 9],
                                levels[c.firmware % 3]};
        for (uint8_t number : {c.number, c.second}) {
            if (number == 0) continue;
            EXPECT_EQ(HardwareColourTable[number & 0x1F], expected)
                << "firmware colour " << c.firmware << ", number " << std::hex << int(number);
            named[number & 0x1F] = true;
        }
    }
    for (int code = 0; code < 32; ++code) EXPECT_TRUE(named[code]) << "code " << code;
}

TEST(ApplyPalette, BuiltInPaletteColours) {
    Picture picture;
    ASSERT_EQ(picture.created, 1);
    ApplyPalette(&picture.bitmap, BuiltInPaletteRecord());
    for (unsigned pen = 0; pen < 16; ++pen) {
        EXPECT_EQ(picture.Colour(pen), BuiltInColour(pen)) << "pen " << pen;
    }
    EXPECT_EQ(picture.Colour(16), (HardwareColour{0x60, 0x60, 0x60})) << "the border";
}

TEST(ApplyPalette, OnlyTheLowFiveBitsOfAColourNumberCount) {
    struct Case {
        uint8_t number;
        HardwareColour colour;
    };
    const Case cases[] = {
        {0x4B, {0xFF, 0xFF, 0xFF}}, {0x0B, {0xFF, 0xFF, 0xFF}}, {0xCB, {0xFF, 0xFF, 0xFF}},
        {0x54, {0x00, 0x00, 0x00}}, {0xFF, {0x60, 0x60, 0xFF}}, {0x80, {0x60, 0x60, 0x60}},
    };
    Picture picture;
    ASSERT_EQ(picture.created, 1);
    for (const Case& c : cases) {
        Bytes record(207, 0x54);
        record[3 + 12 * 5] = c.number;
        ApplyPalette(&picture.bitmap, PaletteRecord{record.data(), int32_t(record.size())});
        EXPECT_EQ(picture.Colour(5), c.colour) << "number " << int(c.number);
        EXPECT_EQ(picture.Colour(4), (HardwareColour{0, 0, 0}));
    }
}

TEST(PaletteColourNumbers, ShortRecordEndsInTheBuiltInPalette) {
    struct Case {
        const char* name;
        size_t size;
        int fromRecord;  // colour numbers taken from the record; the rest are built in
    };
    const Case cases[] = {
        {"ModeByteOnly", 1, 0},      {"FirstColourNumber", 4, 1},
        {"OneGroupAndABit", 16, 2},  {"OneByteShortOfTheLast", 195, 16},
        {"JustLongEnough", 196, 17}, {"WholeRecord", 207, 17},
    };
    for (const Case& c : cases) {
        Bytes record(c.size, 0xC2);  // an exactly sized record: no byte beyond it
        int numbers[17];
        PaletteColourNumbers(PaletteRecord{record.data(), int32_t(record.size())}, numbers);
        for (int i = 0; i < 17; ++i) {
            int expected = i < c.fromRecord ? int8_t(0xC2) : int8_t(BuiltInPalette[3 + 12 * i]);
            EXPECT_EQ(numbers[i], expected) << c.name << " pen " << i;
        }
    }
}

TEST(RenderScreen, BuiltInPaletteInModeOne) {
    Bytes image(16384, 0);
    image[0] = 0x88;  // pen 3, then pen 0
    image[1] = 0xF0;  // pen 1
    image[2] = 0x0F;  // pen 2
    Picture picture;
    ASSERT_EQ(picture.created, 1);
    RenderScreen(&picture.bitmap, image.data(), 1, BuiltInPaletteRecord());
    for (unsigned pen = 0; pen < 4; ++pen) EXPECT_EQ(picture.Colour(pen), BuiltInColour(pen));
    const uint8_t pens[24] = {3, 3, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1,
                              1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(std::memcmp(BitmapRow(&picture.bitmap, 0), pens, 24), 0);
}

}  // namespace
